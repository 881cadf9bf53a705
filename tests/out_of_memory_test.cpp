// Runs the graph and the search out of memory at each of their allocations in
// turn: the allocation exception must reach the caller, a graph must stay
// whole and usable, and nothing taken may be left behind; nor when a line
// that the search writes throws.
#include "../main.cpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <ios>
#include <iostream>
#include <new>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "capture.h"
#include "lists.h"
#include "model.h"

namespace {

long allocationsBeforeFailure = 0;  // 0: none is made to fail
bool failureHappened = false;
long liveAllocations = 0;

// Runs work with the k-th allocation from now failing; tells whether the
// failure was reached, after checking that it came out as std::bad_alloc.
template <typename Work> bool runFailingAt(long k, Work work) {
    allocationsBeforeFailure = k;
    failureHappened = false;
    bool thrown = false;
    try {
        work();
    } catch (const std::bad_alloc&) {
        thrown = true;
    }
    allocationsBeforeFailure = 0;
    EXPECT_EQ(thrown, failureHappened);
    return failureHappened;
}

// Every allocation comes here, cells' blocks (which are over-aligned) too.
void* allocate(std::size_t size, std::size_t alignment) {
    if (allocationsBeforeFailure > 0 && --allocationsBeforeFailure == 0) {
        failureHappened = true;
        throw std::bad_alloc();
    }
    // aligned_alloc wants a whole number of alignments, and at least one.
    void* block = std::aligned_alloc(alignment, (size / alignment + 1) * alignment);
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    liveAllocations++;
    return block;
}

}  // namespace

void* operator new(std::size_t size) { return allocate(size, alignof(std::max_align_t)); }

void* operator new(std::size_t size, std::align_val_t alignment) {
    return allocate(size, static_cast<std::size_t>(alignment));
}

void operator delete(void* block) noexcept {
    if (block != nullptr) {
        liveAllocations--;
        std::free(block);
    }
}

void operator delete(void* block, std::size_t) noexcept { operator delete(block); }

void operator delete(void* block, std::align_val_t) noexcept { operator delete(block); }

void operator delete(void* block, std::size_t, std::align_val_t) noexcept {
    operator delete(block);
}

namespace {

using Edge = std::pair<int, int>;

// Enough vertices that the cells take several blocks.
const int vertexCount = 2 * runsPerBlock;

// A hub joined to every other vertex, and random edges among the rest.
std::vector<Edge> edgesToFill() {
    std::vector<Edge> edges;
    for (int v = 1; v < vertexCount; v++) {
        edges.emplace_back(0, v);
    }
    std::mt19937 rng(7);
    ModelGraph distinct(vertexCount);
    while (edges.size() < 3 * static_cast<std::size_t>(vertexCount)) {
        const int va = 1 + static_cast<int>(rng() % (vertexCount - 1));
        const int vb = 1 + static_cast<int>(rng() % (vertexCount - 1));
        if (distinct.addEdge(va, vb).empty()) {
            edges.emplace_back(va, vb);
        }
    }
    return edges;
}

void expectListsOf(const Graph& g, const ModelGraph& model) {
    for (int v = 0; v < model.size(); v++) {
        ASSERT_EQ(listOf(g, v), model.list(v)) << "vertex " << v;
    }
}

// Checks a graph whose filling stopped at edges[added]: the edges before it
// are in place, of that one at most the first direction; then the graph takes
// the rest as if nothing had happened, and refuses every edge again, which an
// index that lost an id would not.
void expectWholeThenFinish(Graph& g, const std::vector<Edge>& edges, std::size_t added) {
    ModelGraph model(vertexCount);
    for (std::size_t e = 0; e < added; e++) {
        model.addEdge(edges[e].first, edges[e].second);
    }
    if (added < edges.size()) {
        const auto [va, vb] = edges[added];
        if (g.degree(va) > static_cast<int>(model.list(va).size())) {
            model.addAdj(va, vb);
        }
    }
    expectListsOf(g, model);

    ConsoleCapture console;
    for (std::size_t e = added; e < edges.size(); e++) {
        g.addEdge(edges[e].first, edges[e].second);
        ASSERT_EQ(console.takeOutput(), model.addEdge(edges[e].first, edges[e].second));
    }
    expectListsOf(g, model);
    EXPECT_EQ(g.edgeCount(), model.edgeCount());
    for (const auto& [va, vb] : edges) {
        g.addEdge(va, vb);
        ASSERT_EQ(console.takeOutput(), model.addEdge(va, vb));
    }
}

TEST(OutOfMemory, FillingGraphStaysWholeAndUsable) {
    const std::vector<Edge> edges = edgesToFill();
    bool failed = true;
    for (long k = 1; failed; k++) {
        SCOPED_TRACE("allocation " + std::to_string(k) + " fails");
        const long liveBefore = liveAllocations;
        Graph* g = nullptr;
        std::size_t added = 0;
        failed = runFailingAt(k, [&] {
            g = new Graph(vertexCount);
            for (; added < edges.size(); added++) {
                g->addEdge(edges[added].first, edges[added].second);
            }
        });
        if (g == nullptr) {
            EXPECT_EQ(liveAllocations, liveBefore);
            continue;
        }

        expectWholeThenFinish(*g, edges, added);
        delete g;
        EXPECT_EQ(liveAllocations, liveBefore) << "the graph left allocations behind";
    }
}

// Built in bulk, a graph runs out of memory at each of its allocations in
// turn: its two tables for sorting the edges, its blocks of cells, its array
// of indexes and its indexes. The exception must come through, and all that
// was taken must be released, the two tables too.
TEST(OutOfMemory, BulkBuildReleasesAllItTook) {
    std::vector<int> edges;
    ModelGraph model(vertexCount);
    for (const auto& [va, vb] : edgesToFill()) {
        edges.insert(edges.end(), {va, vb});
        model.addEdge(va, vb);
    }
    const int edgeCount = static_cast<int>(edges.size() / 2);
    bool failed = true;
    for (long k = 1; failed; k++) {
        SCOPED_TRACE("allocation " + std::to_string(k) + " fails");
        const long liveBefore = liveAllocations;
        Graph* g = nullptr;
        failed = runFailingAt(k, [&] { g = new Graph(vertexCount, edgeCount, edges.data()); });
        EXPECT_EQ(failed, g == nullptr);
        if (g != nullptr) {
            expectListsOf(*g, model);
            EXPECT_EQ(g->edgeCount(), model.edgeCount());
            delete g;
        }
        EXPECT_EQ(liveAllocations, liveBefore) << "the bulk build left allocations behind";
    }
}

TEST(OutOfMemory, SearchReleasesItsTables) {
    Graph g(vertexCount);
    ModelGraph model(vertexCount);
    for (const auto& [va, vb] : edgesToFill()) {
        g.addEdge(va, vb);
        model.addEdge(va, vb);
    }
    const ModelGraph::Search expected = model.searchFrom(3);
    bool failed = true;
    for (long k = 1; failed; k++) {
        SCOPED_TRACE("allocation " + std::to_string(k) + " fails");
        const long liveBefore = liveAllocations;
        Paths* p = nullptr;
        failed = runFailingAt(k, [&] { p = new Paths(&g, 3); });
        if (p != nullptr) {
            for (int v = 0; v < vertexCount; v++) {
                EXPECT_EQ(p->hasPathTo(v), expected.visited[v]) << v;
                EXPECT_EQ(p->fromVertexOf(v), expected.fromVertex[v]) << v;
            }
            delete p;
        }
        EXPECT_EQ(liveAllocations, liveBefore) << "the search left allocations behind";
    }
}

// A stream buffer on which every write fails.
class FailingBuffer : public std::streambuf {};

// A caller may ask standard output to throw when a write fails. A search
// over a larger graph than its own writes a line for a vertex it cannot
// hold, which then throws: its frames must be released all the same.
TEST(Leaks, SearchReleasesItsFramesWhenALineThrows) {
    Graph g(9);
    Paths p(&g, 0);
    Graph larger(12);
    larger.addEdge(0, 11);
    const long liveBefore = liveAllocations;
    FailingBuffer failing;
    std::streambuf* const saved = std::cout.rdbuf(&failing);
    std::cout.exceptions(std::ios::badbit);
    EXPECT_THROW(p.dfs(&larger, 0), std::ios_base::failure);
    std::cout.exceptions(std::ios::goodbit);
    std::cout.rdbuf(saved);
    std::cout.clear();
    EXPECT_EQ(liveAllocations, liveBefore) << "the search left its frames behind";
}

}  // namespace
