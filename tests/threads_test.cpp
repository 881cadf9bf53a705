// How many threads the bulk build runs, and what asking for more costs: no
// more at once than it was asked for and than the process may run, none for
// one part, and no heap for threads that could not run at once. Built with a
// part as small as one pair and one vertex, so that small arrays are cut into
// as many parts as there are threads. It counts the threads started and
// joined through pthread_create and pthread_join of its own, and the bytes
// asked of the heap through operator new of its own, so a sanitizer's
// runtime, which needs both, leaves it out.
#include "../main.cpp"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "capture.h"
#include "heap_hooks.h"
#include "model_checks.h"

// The tests look into the program's inner rooms.
using namespace kelvoq;

namespace {

// Threads started and not yet joined, and the most at once.
std::atomic<int> outstanding{0};
std::atomic<int> mostOutstanding{0};
// Starts refused from now on: none while it is negative.
std::atomic<int> startsBeforeRefusal{-1};

template <typename Function> Function nextSymbol(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name): the library's are reserved
extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes,
                              void* (*start)(void*), void* argument) noexcept {
    using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    static const auto create = nextSymbol<Create>("pthread_create");
    if (startsBeforeRefusal == 0) {
        return EAGAIN;
    }
    const int failure = create(thread, attributes, start, argument);
    if (failure == 0) {
        if (startsBeforeRefusal > 0) {
            startsBeforeRefusal--;
        }
        const int now = ++outstanding;
        int most = mostOutstanding;
        while (now > most && !mostOutstanding.compare_exchange_weak(most, now)) {
        }
    }
    return failure;
}

// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name): as above
extern "C" int pthread_join(pthread_t thread, void** result) {
    using Join = int (*)(pthread_t, void**);
    static const auto join = nextSymbol<Join>("pthread_join");
    const int failure = join(thread, result);
    if (failure == 0) {
        outstanding--;
    }
    return failure;
}

namespace {

// The bytes asked for and not yet released, and the most at once; the parts
// allocate on several threads at once.
std::atomic<std::size_t> liveBytes{0};
std::atomic<std::size_t> mostLiveBytes{0};

}  // namespace

void heapHooks::beforeTaking() {}

void heapHooks::taken(std::size_t size) {
    const std::size_t now = liveBytes += size;
    std::size_t most = mostLiveBytes;
    while (now > most && !mostLiveBytes.compare_exchange_weak(most, now)) {
    }
}

void heapHooks::released(std::size_t size) { liveBytes -= size; }

namespace {

// What one bulk build did: the most threads it ran at once, the caller's
// among them, and the bytes of heap it held at its peak and when it was
// done, beside what was held before, and what the graph counts it holds.
struct BuildCost {
    int threadsAtOnce;
    std::size_t peakHeap;
    std::size_t heldHeap;
    std::size_t memoryUse;
};

BuildCost bulkBuildCost(int vertexCount, const std::vector<int>& edges, int threads) {
    const ConsoleCapture console;
    mostOutstanding = 0;
    const std::size_t before = liveBytes;
    mostLiveBytes = before;
    const Graph* g =
        new Graph(vertexCount, static_cast<int>(edges.size() / 2), edges.data(), threads);
    const BuildCost cost{1 + mostOutstanding, mostLiveBytes - before, liveBytes - before,
                         g->memoryUse().total()};
    delete g;
    EXPECT_EQ(outstanding, 0) << "a thread outlived the build";
    return cost;
}

// Arrays that take each way of the bulk build: pairs enough to be sorted,
// with hubs, repeats and refusals; a dense one, more neighbours per vertex
// than threads; one of loops alone; and one of pairs too few to sort, whose
// lists are made empty in parts by vertex.
struct Array {
    std::string name;
    int vertexCount;
    std::vector<int> edges;
};

std::vector<Array> arrays() {
    std::mt19937 rng(33);
    std::vector<int> loops;
    for (int k = 0; k < 4000; k++) {
        loops.insert(loops.end(), {k % 50, k % 50});
    }
    return {
        {"sorted", 3000, randomEdgeArray(rng, 3000, 12000, {0, 7})},
        {"dense", 60, randomEdgeArray(rng, 60, 12000, {})},
        {"loops", 50, loops},
        {"few pairs", 3000, randomEdgeArray(rng, 3000, 40, {})},
    };
}

// The thread counts a build is asked for, and the most it may run at once:
// no more than asked and than the process may run, one per thread it may run
// for a count of 0 or less.
std::vector<int> askedThreads() {
    const int usable = usableThreads();
    return {1, 2, 3, 8, usable, usable + 1, 4 * usable, 1024, 0, -3};
}

int threadsAllowed(int asked) {
    const int usable = usableThreads();
    return asked > 0 && asked < usable ? asked : usable;
}

TEST(Threads, NoMoreAtOnceThanAskedForNorThanTheProcessMayRun) {
    for (const Array& array : arrays()) {
        for (int asked : askedThreads()) {
            EXPECT_EQ(bulkBuildCost(array.vertexCount, array.edges, asked).threadsAtOnce,
                      threadsAllowed(asked))
                << array.name << " on " << asked;
        }
    }
}

// A build of one part starts no thread: the caller's own does it all.
TEST(Threads, OnePartStartsNone) {
    const std::vector<int> onePair = {0, 1};
    for (int asked : askedThreads()) {
        EXPECT_EQ(bulkBuildCost(2, onePair, asked).threadsAtOnce, 1) << asked;
        EXPECT_EQ(bulkBuildCost(1, {}, asked).threadsAtOnce, 1) << asked;
    }
}

// The heap of a build asked for more threads than the usual: what it keeps
// to the byte, and its peak within what the parts' passing arrays and the
// threads' own states weigh, as they come and go in whatever order the
// threads run.
void expectSameHeap(const BuildCost& more, const BuildCost& usual, const std::string& what) {
    EXPECT_EQ(more.heldHeap, usual.heldHeap) << what;
    EXPECT_EQ(more.memoryUse, usual.memoryUse) << what;
    EXPECT_NEAR(static_cast<double>(more.peakHeap), static_cast<double>(usual.peakHeap),
                0.01 * static_cast<double>(usual.peakHeap))
        << what;
}

// Threads past those that the process may run cut no more parts, so they
// cost no heap.
TEST(Threads, MoreThanTheProcessMayRunCostNoHeap) {
    const int usable = usableThreads();
    for (const Array& array : arrays()) {
        const BuildCost atUsable = bulkBuildCost(array.vertexCount, array.edges, usable);
        for (int asked : {usable + 1, 4 * usable, 1024, 0}) {
            expectSameHeap(bulkBuildCost(array.vertexCount, array.edges, asked), atUsable,
                           array.name + " on " + std::to_string(asked));
        }
    }
}

// Restricts the calling thread, and so the threads it starts and what the
// build takes as the threads the process may run, to its first cpuCount
// CPUs while it lives, as taskset does; the mask is restored as it goes.
class AffinityMask {
public:
    explicit AffinityMask(int cpuCount) {
        sched_getaffinity(0, sizeof saved, &saved);
        cpu_set_t fewer;
        CPU_ZERO(&fewer);
        for (int cpu = 0, kept = 0; cpu < CPU_SETSIZE && kept < cpuCount; cpu++) {
            if (CPU_ISSET(cpu, &saved)) {
                CPU_SET(cpu, &fewer);
                kept++;
            }
        }
        if (sched_setaffinity(0, sizeof fewer, &fewer) != 0) {
            throw std::runtime_error("the affinity mask could not be set");
        }
    }

    AffinityMask(const AffinityMask&) = delete;
    AffinityMask& operator=(const AffinityMask&) = delete;

    ~AffinityMask() { sched_setaffinity(0, sizeof saved, &saved); }

private:
    cpu_set_t saved{};
};

// Under a mask of two CPUs the build runs two threads at once, however many
// it is asked for or the hardware has, and holds what it holds on two.
TEST(Threads, TheAffinityMaskBoundsThem) {
    if (usableThreads() < 3) {
        GTEST_SKIP() << "the process may run fewer than three threads, so a mask of two "
                     << "bounds nothing";
    }
    const Array array = arrays().front();
    const BuildCost onTwo = bulkBuildCost(array.vertexCount, array.edges, 2);
    const AffinityMask twoCpus(2);
    ASSERT_EQ(usableThreads(), 2);
    for (int asked : {0, 3, 8, 1024}) {
        const BuildCost masked = bulkBuildCost(array.vertexCount, array.edges, asked);
        EXPECT_EQ(masked.threadsAtOnce, 2) << asked;
        expectSameHeap(masked, onTwo, "masked, on " + std::to_string(asked));
    }
}

// Once a part has failed, no part not yet begun is begun: with no thread to
// be had, the caller runs the parts in order, and stops at the first that
// throws.
TEST(Threads, AFailedPartStopsThePartsNotBegun) {
    startsBeforeRefusal = 0;
    std::vector<int> ran;
    EXPECT_THROW(runParts(100,
                          [&ran](int part) {
                              ran.push_back(part);
                              if (part == 3) {
                                  throw std::bad_alloc();
                              }
                          }),
                 std::bad_alloc);
    startsBeforeRefusal = -1;
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3}));
}

// Where the system gives fewer threads than parts, the threads it gave run
// every part once, and the build is the same as on one thread.
TEST(Threads, FewerThreadsGivenRunEveryPart) {
    const Array array = arrays().front();
    const ConsoleCapture console;
    const Graph alone(array.vertexCount, static_cast<int>(array.edges.size() / 2),
                      array.edges.data(), 1);
    for (int given : {0, 1, 2}) {
        SCOPED_TRACE("threads given " + std::to_string(given));
        startsBeforeRefusal = given;
        mostOutstanding = 0;
        const Graph g(array.vertexCount, static_cast<int>(array.edges.size() / 2),
                      array.edges.data(), 8);
        startsBeforeRefusal = -1;
        EXPECT_LE(mostOutstanding, given);
        for (int v = 0; v < array.vertexCount; v++) {
            ASSERT_EQ(listOf(g, v), listOf(alone, v)) << v;
        }
    }
}

}  // namespace
