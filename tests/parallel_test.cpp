// The bulk build on several threads: at any thread count it builds what
// Graph(N) and addEdge pair by pair build, writes what they write, and hands
// out cells that keep the graph's promises, also where threads cannot be
// started. Built with a part as small as one pair, so that small arrays are
// cut into as many parts as there are threads.
#include "../main.cpp"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdio>
#include <numeric>
#include <random>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "capture.h"
#include "lists.h"
#include "model.h"
#include "model_checks.h"

#if __has_include(<valgrind/valgrind.h>)
#include <valgrind/valgrind.h>
#endif

// The tests look into the program's inner rooms.
using namespace kelvoq;

namespace {

// 0 asks for one thread per thread the process may run.
const int threadCounts[] = {1, 2, 3, 8, 0, 64};

std::string nameOf(int threads) {
    return threads == 0 ? std::string("usable") : std::to_string(threads);
}

// An array of pairs of every kind, half of them at one of three hubs, one
// of them the first vertex, so that long lists come in rows of every length
// and the first part has a hub too.
std::vector<int> mixedPairs(std::mt19937& rng, int vertexCount, int pairCount) {
    const std::vector<int> hubs = {randomVertex(rng, vertexCount), randomVertex(rng, vertexCount),
                                   0};
    return randomEdgeArray(rng, vertexCount, pairCount, hubs);
}

// Builds the graph of edges on threads threads and checks it against what
// the model makes of the same pairs edge by edge: lists, degrees, count,
// lines, searches; then goes on with calls at random, which it must take as
// the model does.
void expectExactBuild(int vertexCount, const std::vector<int>& edges, int threads,
                      std::mt19937& rng) {
    ModelGraph model(vertexCount);
    std::string lines;
    for (std::size_t k = 0; k < edges.size(); k += 2) {
        lines += model.addEdge(edges[k], edges[k + 1]);
    }
    ConsoleCapture console;
    Graph g(vertexCount, static_cast<int>(edges.size() / 2), edges.data(), threads);
    ASSERT_EQ(console.takeOutput(), lines);
    expectModelGraph(g, model);
    for (int root : {0, model.size() / 2, model.size() - 1}) {
        if (model.contains(root)) {
            expectSameSearch(g, model, root);
        }
    }
    for (int call = 0; call < model.size() + 4; call++) {
        const int va = randomVertex(rng, model.size());
        const int vb = randomVertex(rng, model.size());
        if (rng() % 4 == 0) {
            g.addAdj(va, vb);
            ASSERT_EQ(console.takeOutput(), model.addAdj(va, vb)) << "addAdj " << va << ", " << vb;
        } else {
            g.addEdge(va, vb);
            ASSERT_EQ(console.takeOutput(), model.addEdge(va, vb))
                << "addEdge " << va << ", " << vb;
        }
    }
    expectModelGraph(g, model);
}

class ThreadCountTest : public ::testing::TestWithParam<int> {};

// Graphs small and large against the thread count: fewer vertices than
// threads, and enough that every thread fills lists of its own.
TEST_P(ThreadCountTest, BulkBuildIsWhatAddEdgeBuilds) {
    for (unsigned seed = 1; seed <= 12; seed++) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rng(seed);
        const int vertexCount = seed % 4 == 0 ? static_cast<int>(seed % 7)
                                              : std::uniform_int_distribution<int>(1, 3000)(rng);
        const int pairCount = std::uniform_int_distribution<int>(0, 6 * vertexCount + 8)(rng);
        expectExactBuild(vertexCount, mixedPairs(rng, vertexCount, pairCount), GetParam(), rng);
    }
}

// A star, its leaves in random order, whose hub's row is most of the work,
// and the complete graph, each pair twice, whose every row repeats.
TEST_P(ThreadCountTest, HubsAndRepeatsAreExact) {
    std::mt19937 rng(5);
    std::vector<int> leaves(2999);
    std::iota(leaves.begin(), leaves.end(), 1);
    std::shuffle(leaves.begin(), leaves.end(), rng);
    std::vector<int> star;
    for (int leaf : leaves) {
        star.insert(star.end(), {0, leaf});
    }
    expectExactBuild(3000, star, GetParam(), rng);
    std::vector<int> complete;
    for (int va = 0; va < 80; va++) {
        for (int vb = 0; vb < 80; vb++) {
            complete.insert(complete.end(), {va, vb});
        }
    }
    expectExactBuild(200, complete, GetParam(), rng);
}

// Cells handed out by a graph built on threads stay valid and reach the
// rest of their list as the list grows: a hub filled long in bulk, and its
// neighbours, grown edge by edge across chunks, with a walk that adds to
// its own list as it goes.
TEST_P(ThreadCountTest, CellsHandedOutWalkTheWholeList) {
    const int vertexCount = 4000;
    std::vector<int> edges;
    for (int leaf = 1; leaf < vertexCount / 2; leaf++) {
        edges.insert(edges.end(), {0, leaf, leaf, leaf + 1});
    }
    ModelGraph model(vertexCount);
    for (std::size_t k = 0; k < edges.size(); k += 2) {
        model.addEdge(edges[k], edges[k + 1]);
    }
    Graph g(vertexCount, static_cast<int>(edges.size() / 2), edges.data(), GetParam());
    std::vector<const Node*> handedOut = cellsOf(g, 0);
    std::vector<std::size_t> places(handedOut.size());
    std::iota(places.begin(), places.end(), 0);
    int next = vertexCount / 2;
    for (const Node* cell = g.getAdjVertices(0); cell != nullptr && next < vertexCount;
         cell = cell->next) {
        g.addEdge(0, next);
        model.addEdge(0, next);
        next++;
    }
    expectWalksReachTheRest(handedOut, places, model.list(0));
    for (int v = 1; v < 100; v++) {
        ASSERT_EQ(listOf(g, v), model.list(v)) << v;
    }
}

INSTANTIATE_TEST_SUITE_P(Parallel, ThreadCountTest, ::testing::ValuesIn(threadCounts),
                         [](const ::testing::TestParamInfo<int>& threads) {
                             return "threads_" + nameOf(threads.param);
                         });

// The pairs that a test builds from: enough vertices for every part to fill
// lists of its own, a hub, and repeats and refusals to write.
std::vector<int> busyPairs(int vertexCount) {
    std::mt19937 rng(21);
    return mixedPairs(rng, vertexCount, 4 * vertexCount);
}

// The result is the same on any number of parts, and so are the figures of
// what each list holds: the cells' lines, the records and the room at the
// ends of long lists.
TEST(Parallel, AnyThreadCountGivesTheSameGraph) {
    const int vertexCount = 3000;
    const std::vector<int> edges = busyPairs(vertexCount);
    const int pairCount = static_cast<int>(edges.size() / 2);
    ConsoleCapture console;
    const Graph alone(vertexCount, pairCount, edges.data(), 1);
    const std::string lines = console.takeOutput();
    for (int threads : threadCounts) {
        SCOPED_TRACE("threads " + nameOf(threads));
        const Graph g(vertexCount, pairCount, edges.data(), threads);
        ASSERT_EQ(console.takeOutput(), lines);
        ASSERT_EQ(g.edgeCount(), alone.edgeCount());
        for (int v = 0; v < vertexCount; v++) {
            ASSERT_EQ(listOf(g, v), listOf(alone, v)) << v;
        }
        const MemoryUse use = g.memoryUse();
        const MemoryUse aloneUse = alone.memoryUse();
        EXPECT_EQ(use.carved, aloneUse.carved);
        EXPECT_EQ(use.records, aloneUse.records);
        EXPECT_EQ(use.longListRoom, aloneUse.longListRoom);
        EXPECT_EQ(use.indexTables, 0U);
    }
}

// How many parts a build is cut into: one a thread, one per thread the
// process may run for a count of 0 or less, never more than it may run, nor
// more parts than the work gives, and one at least.
TEST(Parallel, PartsFollowTheThreadsAndTheWork) {
    const int usable = usableThreads();
    const std::size_t many = 1000 * pairsPerPart;
    EXPECT_EQ(partsFor(many, pairsPerPart, 0), usable);
    EXPECT_EQ(partsFor(many, pairsPerPart, -3), usable);
    EXPECT_EQ(partsFor(many, pairsPerPart, 1), 1);
    EXPECT_EQ(partsFor(many, pairsPerPart, 5 * usable), usable);
    EXPECT_EQ(partsFor(many, pairsPerPart, 2), std::min(2, usable));
    EXPECT_EQ(partsFor(3 * pairsPerPart, pairsPerPart, 1000), std::min(3, usable));
    EXPECT_EQ(partsFor(pairsPerPart - 1, pairsPerPart, 8), 1);
    EXPECT_EQ(partsFor(0, pairsPerPart, 8), 1);
    EXPECT_EQ(partsFor(100, 1, 100), std::min(100, usable));
    // A part is paid for only by a whole part's work: three units of two a
    // part pay for one part, five for two.
    EXPECT_EQ(partsFor(3, 2, 8), 1);
    EXPECT_EQ(partsFor(5, 2, 8), std::min(2, usable));
}

// Every part of a job runs once, whichever thread takes it, and the first
// failure comes out after every thread is joined, with no later part begun
// by a thread that saw it.
TEST(Parallel, EveryPartRunsOnceAndAFailureComesOut) {
    for (int parts : {1, 2, 7, 64}) {
        std::vector<std::atomic<int>> runs(static_cast<std::size_t>(parts));
        runParts(parts, [&runs](int part) { runs[static_cast<std::size_t>(part)]++; });
        for (int part = 0; part < parts; part++) {
            EXPECT_EQ(runs[static_cast<std::size_t>(part)], 1) << part << " of " << parts;
        }
    }
    EXPECT_THROW(runParts(8,
                          [](int part) {
                              if (part == 5) {
                                  throw std::bad_alloc();
                              }
                          }),
                 std::bad_alloc);
}

// The stack that a thread started without attributes gets, and setting it.
std::size_t defaultStackSize() {
    pthread_attr_t attributes;
    pthread_getattr_default_np(&attributes);
    std::size_t bytes = 0;
    pthread_attr_getstacksize(&attributes, &bytes);
    pthread_attr_destroy(&attributes);
    return bytes;
}

void setDefaultStackSize(std::size_t bytes) {
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, bytes);
    pthread_setattr_default_np(&attributes);
    pthread_attr_destroy(&attributes);
}

// While it lives, threads are started with a stack too large for the
// system to give, so that none can be started, as when a machine has no
// thread to spare; the default is restored as it goes.
class NoThreads {
public:
    NoThreads() { setDefaultStackSize(std::size_t{1} << 44); }

    NoThreads(const NoThreads&) = delete;
    NoThreads& operator=(const NoThreads&) = delete;

    ~NoThreads() { setDefaultStackSize(saved); }

private:
    std::size_t saved = defaultStackSize();
};

// How many threads can be started now, each held until all are counted.
int startableThreads(int most) {
    std::atomic<bool> release{false};
    std::vector<std::thread> started;
    try {
        while (static_cast<int>(started.size()) < most) {
            started.emplace_back([&release] {
                while (!release) {
                    std::this_thread::yield();
                }
            });
        }
    } catch (const std::system_error&) {
    }
    release = true;
    for (std::thread& thread : started) {
        thread.join();
    }
    return static_cast<int>(started.size());
}

// While it lives, threads get stacks of a gibibyte, and the address space
// has room for about two more of them, so that a build that asks for more
// threads gets some and not others; both are restored as it goes.
class FewThreads {
public:
    FewThreads() {
        getrlimit(RLIMIT_AS, &savedLimit);
        setDefaultStackSize(stackBytes);
        rlimit limit = savedLimit;
        limit.rlim_cur = addressSpaceInUse() + 5 * stackBytes / 2;
        setrlimit(RLIMIT_AS, &limit);
    }

    FewThreads(const FewThreads&) = delete;
    FewThreads& operator=(const FewThreads&) = delete;

    ~FewThreads() {
        setrlimit(RLIMIT_AS, &savedLimit);
        setDefaultStackSize(savedStack);
    }

private:
    static constexpr std::size_t stackBytes = std::size_t{1} << 30;
    std::size_t savedStack = defaultStackSize();
    rlimit savedLimit{};

    static std::size_t addressSpaceInUse() {
        std::FILE* statm = std::fopen("/proc/self/statm", "r");
        unsigned long pages = 0;
        if (statm != nullptr) {
            if (std::fscanf(statm, "%lu", &pages) != 1) {
                pages = 0;
            }
            std::fclose(statm);
        }
        return pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    }
};

// Valgrind keeps its own memory in the client's address space, so a limit
// on that space that leaves room for two stacks leaves none for valgrind.
bool underValgrind() {
#ifdef RUNNING_ON_VALGRIND
    return RUNNING_ON_VALGRIND != 0;
#else
    return false;
#endif
}

// Where only some of the threads a build asks for can be started, it goes
// on with those it has, and builds the same graph.
TEST(Parallel, WithSomeThreadsTheBuildGoesOn) {
    if (underValgrind()) {
        GTEST_SKIP() << "valgrind's own memory would not fit in the address space left";
    }
    const int vertexCount = 3000;
    const std::vector<int> edges = busyPairs(vertexCount);
    ConsoleCapture console;
    const Graph alone(vertexCount, static_cast<int>(edges.size() / 2), edges.data(), 1);
    const std::string lines = console.takeOutput();
    const int wanted = std::min(8, usableThreads());
    if (wanted < 3) {
        GTEST_SKIP() << "the process may run fewer than three threads at once";
    }
    const FewThreads fewThreads;
    const int startable = startableThreads(wanted);
    if (startable < 1 || startable >= wanted - 1) {
        GTEST_SKIP() << startable << " threads could start where the test meant some but not all "
                     << "of " << wanted - 1 << " to";
    }
    const Graph g(vertexCount, static_cast<int>(edges.size() / 2), edges.data(), wanted);
    EXPECT_EQ(console.takeOutput(), lines);
    for (int v = 0; v < vertexCount; v++) {
        ASSERT_EQ(listOf(g, v), listOf(alone, v)) << v;
    }
}

// Where no thread can be started, the build runs on the caller's alone, and
// builds the same graph.
TEST(Parallel, WithoutThreadsTheCallersOwnBuildsIt) {
    const int vertexCount = 3000;
    const std::vector<int> edges = busyPairs(vertexCount);
    ConsoleCapture console;
    const Graph alone(vertexCount, static_cast<int>(edges.size() / 2), edges.data(), 1);
    const std::string lines = console.takeOutput();
    const NoThreads noThreads;
    ASSERT_THROW(std::thread([] {}).join(), std::system_error) << "a thread could still start";
    for (int threads : {2, 8, 64}) {
        const Graph g(vertexCount, static_cast<int>(edges.size() / 2), edges.data(), threads);
        EXPECT_EQ(console.takeOutput(), lines) << threads;
        for (int v = 0; v < vertexCount; v++) {
            ASSERT_EQ(listOf(g, v), listOf(alone, v)) << v << " on " << threads;
        }
    }
}

}  // namespace
