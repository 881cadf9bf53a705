// Runs the graph and the search out of memory at each of their allocations in
// turn: the allocation exception must reach the caller, an edge must be taken
// whole or not at all, a graph must stay usable, and nothing taken may be left
// behind; nor when a line that the graph or the search writes throws.
#include "../main.cpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <ios>
#include <iostream>
#include <new>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "capture.h"
#include "heap_hooks.h"
#include "lists.h"
#include "model.h"

// The tests look into the program's inner rooms.
using namespace kelvoq;

namespace {

// The bulk build allocates on several threads at once.
std::atomic<long> allocationsBeforeFailure{0};  // 0: none is made to fail
std::atomic<bool> failureHappened{false};
std::atomic<long> liveAllocations{0};
std::atomic<long> allocationsMade{0};
std::atomic<std::size_t> bytesAsked{0};  // in all
std::atomic<std::size_t> liveBytes{0};   // asked for and not yet released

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

}  // namespace

// Of threads that allocate at once, only the one that takes the count from
// 1 to 0 fails.
void heapHooks::beforeTaking() {
    if (allocationsBeforeFailure > 0 && allocationsBeforeFailure-- == 1) {
        failureHappened = true;
        throw std::bad_alloc();
    }
}

void heapHooks::taken(std::size_t size) {
    liveAllocations++;
    allocationsMade++;
    bytesAsked += size;
    liveBytes += size;
}

void heapHooks::released(std::size_t size) {
    liveBytes -= size;
    liveAllocations--;
}

namespace {

// Keeps what standard output is given in a string with room made for it
// beforehand, so that writing takes no allocation of its own, which would
// be counted and made to fail with the graph's.
class RoomyCapture {
public:
    RoomyCapture() : saved(std::cout.rdbuf(&buffer)) { buffer.text.reserve(1 << 20); }

    RoomyCapture(const RoomyCapture&) = delete;
    RoomyCapture& operator=(const RoomyCapture&) = delete;

    ~RoomyCapture() { std::cout.rdbuf(saved); }

    std::string takeOutput() {
        std::string text = buffer.text;
        buffer.text.clear();
        return text;
    }

private:
    class Buffer : public std::streambuf {
    public:
        std::string text;

    protected:
        int_type overflow(int_type c) override {
            if (!traits_type::eq_int_type(c, traits_type::eof())) {
                text.push_back(traits_type::to_char_type(c));
            }
            return traits_type::not_eof(c);
        }

        std::streamsize xsputn(const char* chars, std::streamsize count) override {
            text.append(chars, static_cast<std::size_t>(count));
            return count;
        }
    };

    Buffer buffer;
    std::streambuf* saved;
};

using Edge = std::pair<int, int>;

// Enough vertices that the cells take several blocks. A low threshold makes
// far more allocations, an index for nearly every list, and each is made to
// fail in a build of its own, so there the graph is smaller.
const int vertexCount = indexThreshold >= 16 ? 2 * linesPerBlock : linesPerBlock / 2;

// Two hubs, one joined to every other vertex and one to every vertex past
// them both, so that built in bulk each takes a block of its own; then random
// edges among the rest.
std::vector<Edge> edgesToFill() {
    std::vector<Edge> edges;
    for (int v = 1; v < vertexCount; v++) {
        edges.emplace_back(0, v);
        if (v > 1) {
            edges.emplace_back(v, 1);
        }
    }
    std::mt19937 rng(7);
    ModelGraph distinct(vertexCount);
    for (const auto& [va, vb] : edges) {
        distinct.addEdge(va, vb);
    }
    while (edges.size() < 4 * static_cast<std::size_t>(vertexCount)) {
        const int va = 2 + static_cast<int>(rng() % (vertexCount - 2));
        const int vb = 2 + static_cast<int>(rng() % (vertexCount - 2));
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

bool holds(const Graph& g, int va, int vb) {
    const std::vector<int> ids = listOf(g, va);
    return std::find(ids.begin(), ids.end(), vb) != ids.end();
}

// Checks a graph whose filling stopped at edges[added]: the edges before it
// are in place, and that one in both lists or in neither, counted if it is
// in; then the graph takes the rest as if nothing had happened, and refuses
// every edge again, which an index that lost an id would not.
void expectWholeThenFinish(Graph& g, const std::vector<Edge>& edges, std::size_t added) {
    ModelGraph model(vertexCount);
    for (std::size_t e = 0; e < added; e++) {
        model.addEdge(edges[e].first, edges[e].second);
    }
    if (added < edges.size()) {
        const auto [va, vb] = edges[added];
        ASSERT_EQ(holds(g, va, vb), holds(g, vb, va)) << "half of the edge " << va << ", " << vb;
        if (holds(g, va, vb)) {
            model.addEdge(va, vb);
            added++;
        }
    }
    expectListsOf(g, model);
    EXPECT_EQ(g.edgeCount(), model.edgeCount());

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

TEST(OutOfMemory, FillingGraphTakesWholeEdges) {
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

// A graph made ready for one addEdge(va, vb) in which each list needs memory
// in one of the ways an insertion can: a list that turns long, a long list
// whose chunk is full, or a short list that needs a new run, each from a new
// block; a long list whose index must grow, or a hub built in bulk that has
// no index yet, which the lookup makes while the lists mirror each other.
// make builds the graph the same way each time, and adds its edges to the
// model too.
struct Scene {
    const char* name;
    Graph* (*make)(ModelGraph& model);
    int va;
    int vb;

    friend std::ostream& operator<<(std::ostream& os, const Scene& scene) {
        return os << scene.name;
    }
};

const int sceneVertexCount = 8 * linesPerBlock;
// The leaves that scenes join their lists to, each to few lists; the fillers
// come after them.
const int firstLeaf = 100;
const int firstFiller = 2 * linesPerBlock;
// The vertices that fillers are joined to, in turn, each to at most
// cellsPerRun of them, so that a partner's list never leaves its first run:
// enough for a filler of one line for each line of two blocks.
const int firstPartner = 4 * linesPerBlock;
const int partnerCount = 2 * linesPerBlock * (cellsPerRun + 1) / cellsPerRun;
static_assert(firstPartner + partnerCount < sceneVertexCount - 1, "the partners fit");

// Joins v to count leaves, from leaf on; tells the next leaf.
int joinLeaves(Graph& g, ModelGraph& model, int v, int count, int leaf) {
    for (int i = 0; i < count; i++, leaf++) {
        g.addEdge(v, leaf);
        model.addEdge(v, leaf);
    }
    return leaf;
}

// The length at which a long list's first chunk is full, edge by edge.
const int fullFirstChunk = cellsPerRun + firstChunkCells;
// A long list of this many ids has a full index, so the next id makes it
// grow: the room of the first table that a long list takes.
const int fullIndex = [] {
    NeighbourIndex index;
    index.reserve(indexThreshold + 1);
    return static_cast<int>(index.capacity());
}();

// A filler vertex's fifth cell takes a run, one line, or, where that cell
// turns the list long, the list's record and a first chunk.
const int fillerLines = cellsPerRun + 1 < indexThreshold ? 1 : 1 + firstChunkCells / cellsPerRun;

// Joins a filler to cellsPerRun + 1 partners, from the partner-th on; tells
// how many partners have been joined to a filler then.
int takeFillerLines(Graph& g, ModelGraph& model, int filler, int partner) {
    for (int cell = 0; cell <= cellsPerRun; cell++, partner++) {
        const int v = firstPartner + partner % partnerCount;
        g.addEdge(filler, v);
        model.addEdge(filler, v);
    }
    return partner;
}

// Takes lines with filler vertices until the newest block has fewer left
// than a filler takes, too few for the pieces of the scenes, so that the
// next one must come from a new block. A filler's piece that does not lie
// right after the one before begins a new block. Fillers join by addEdge,
// so that the lists still mirror each other.
void fillTheBlock(Graph& g, ModelGraph& model) {
    int filler = firstFiller;
    int partner = 0;
    const Node* previous = nullptr;
    for (;; filler++) {
        partner = takeFillerLines(g, model, filler, partner);
        const Node* start = cellsOf(g, filler)[cellsPerRun];
        if (previous != nullptr &&
            start != previous + static_cast<std::ptrdiff_t>(fillerLines) * cellsPerRun) {
            break;
        }
        previous = start;
    }
    for (int taken = fillerLines; taken + fillerLines <= linesPerBlock; taken += fillerLines) {
        partner = takeFillerLines(g, model, ++filler, partner);
    }
    EXPECT_LE(partner, partnerCount * cellsPerRun) << "too few partners";
    EXPECT_LT(filler, firstPartner) << "too few fillers";
}

// A graph whose vertex 1 is a hub of count leaves built in bulk, without an
// index; the leaves are those after firstLeaf + count.
Graph* bulkHub(ModelGraph& model, int count) {
    std::vector<int> edges;
    for (int leaf = firstLeaf; leaf < firstLeaf + count; leaf++) {
        edges.insert(edges.end(), {1, leaf});
        model.addEdge(1, leaf);
    }
    return new Graph(sceneVertexCount, count, edges.data());
}

const Scene scenes[] = {
    {"turns_long_from_a_new_block_and_an_index_that_grows",
     [](ModelGraph& model) {
         auto* g = new Graph(sceneVertexCount);
         int leaf = joinLeaves(*g, model, 1, indexThreshold - 1, firstLeaf);
         leaf = joinLeaves(*g, model, 2, fullIndex - 1, leaf);
         fillTheBlock(*g, model);
         // addAdj ends the mirroring, and its lookup makes vertex 2 an index
         // of all its ids, full.
         g->addAdj(2, leaf);
         model.addAdj(2, leaf);
         return g;
     },
     1, 2},
    {"full_chunk_from_a_new_block_and_a_bulk_hub",
     [](ModelGraph& model) {
         Graph* g = bulkHub(model, indexThreshold + 5);
         joinLeaves(*g, model, 2, fullFirstChunk, firstLeaf + indexThreshold + 5);
         fillTheBlock(*g, model);
         return g;
     },
     2, 1},
    {"new_run_from_a_new_block_and_a_bulk_hub",
     [](ModelGraph& model) {
         Graph* g = bulkHub(model, indexThreshold + 5);
         joinLeaves(*g, model, 2, cellsPerRun, firstLeaf + indexThreshold + 5);
         fillTheBlock(*g, model);
         return g;
     },
     1, 2},
    // The lists mirror each other, and the hub keeps its edges to even
    // vertices: half its leaves, then vertex 4's edge, which both lists hold
    // long, make its index, full.
    {"full_chunk_from_a_new_block_and_a_bulk_hub_whose_index_grows",
     [](ModelGraph& model) {
         static_assert(firstLeaf % 2 == 0, "the hub keeps every other leaf");
         Graph* g = bulkHub(model, 2 * (fullIndex - 1));
         int leaf = joinLeaves(*g, model, 4, indexThreshold, firstLeaf + 2 * (fullIndex - 1));
         joinLeaves(*g, model, 2, fullFirstChunk, leaf);
         g->addEdge(1, 4);
         model.addEdge(1, 4);
         fillTheBlock(*g, model);
         return g;
     },
     2, 1},
};

class WholeEdgeTest : public ::testing::TestWithParam<Scene> {};

// Each allocation of the one addEdge fails in turn, in a graph made afresh:
// the edge must then be in both lists or in neither, and counted if it is in,
// and the graph must agree with the model; then the edge goes in, and the
// graph takes more edges, refuses every edge again, and gives every list one
// more cell. Both lists of the scene need memory, so at least two
// allocations fail.
TEST_P(WholeEdgeTest, EdgeIsTakenWholeOrNotAtAll) {
    const Scene& scene = GetParam();
    bool failed = true;
    for (long k = 1; failed; k++) {
        SCOPED_TRACE("allocation " + std::to_string(k) + " fails");
        const long liveBefore = liveAllocations;
        {
            ModelGraph model(sceneVertexCount);
            Graph* g = scene.make(model);
            failed = runFailingAt(k, [&] { g->addEdge(scene.va, scene.vb); });
            ASSERT_EQ(holds(*g, scene.va, scene.vb), holds(*g, scene.vb, scene.va))
                << "half an edge";
            ASSERT_EQ(holds(*g, scene.va, scene.vb), !failed);
            if (!failed) {
                EXPECT_GT(k, 2) << "the scene's lists were meant to need memory";
                model.addEdge(scene.va, scene.vb);
            }
            EXPECT_EQ(g->edgeCount(), model.edgeCount());
            expectListsOf(*g, model);

            ConsoleCapture console;
            for (int v : {scene.vb, firstLeaf - 1, firstLeaf - 2}) {
                g->addEdge(scene.va, v);
                model.addEdge(scene.va, v);
                g->addEdge(scene.vb, v);
                model.addEdge(scene.vb, v);
            }
            console.takeOutput();
            expectListsOf(*g, model);
            EXPECT_EQ(g->edgeCount(), model.edgeCount());
            for (int v = 0; v < sceneVertexCount - 1; v++) {
                for (int w : model.list(v)) {
                    g->addAdj(v, w);
                    ASSERT_EQ(console.takeOutput(), model.addAdj(v, w)) << v << ", " << w;
                }
                if (!model.list(v).empty()) {
                    g->addAdj(v, sceneVertexCount - 1);
                    model.addAdj(v, sceneVertexCount - 1);
                }
            }
            expectListsOf(*g, model);
            delete g;
        }
        EXPECT_EQ(liveAllocations, liveBefore) << "the graph left allocations behind";
    }
}

INSTANTIATE_TEST_SUITE_P(OutOfMemory, WholeEdgeTest, ::testing::ValuesIn(scenes),
                         [](const ::testing::TestParamInfo<Scene>& scene) {
                             return std::string(scene.param.name);
                         });

// Built in bulk, a graph runs out of memory at each of its allocations in
// turn: its tables for sorting the edges, its arrays by vertex and its blocks
// of cells, two of them each a hub's own, and on several threads the
// threads' own and those of the parts they run; and, of pairs too few to
// sort against its vertices, what it records of each pair and the cells
// they take one by one. The exception must come through, nothing must be
// written, and all that was taken must be released, the tables too.
struct BulkArray {
    const char* name;
    int vertexCount;
    std::vector<Edge> edges;

    friend std::ostream& operator<<(std::ostream& os, const BulkArray& array) {
        return os << array.name;
    }
};

// A hub with a long list, among vertices too many for its pairs to be sorted.
BulkArray fewPairs() {
    std::vector<Edge> edges;
    for (int leaf = 1; leaf <= indexThreshold + 2; leaf++) {
        edges.emplace_back(0, leaf);
    }
    const int vertices = static_cast<int>((edges.size() + 3) * verticesPerPairSorted);
    return {"pair_by_pair", vertices, edges};
}

class BulkBuildTest : public ::testing::TestWithParam<BulkArray> {};

TEST_P(BulkBuildTest, ReleasesAllItTook) {
    const int vertices = GetParam().vertexCount;
    std::vector<int> edges;
    ModelGraph model(vertices);
    std::string lines;
    for (const auto& [va, vb] : GetParam().edges) {
        edges.insert(edges.end(), {va, vb});
        lines += model.addEdge(va, vb);
    }
    edges.insert(edges.end(), {1, 0, 3, 3});
    lines += model.addEdge(1, 0) + model.addEdge(3, 3);
    const int edgeCount = static_cast<int>(edges.size() / 2);
    for (int threads : {1, 2, 3, 8}) {
        bool failed = true;
        for (long k = 1; failed; k++) {
            SCOPED_TRACE("allocation " + std::to_string(k) + " fails on " +
                         std::to_string(threads) + " threads");
            RoomyCapture console;
            const long liveBefore = liveAllocations;
            Graph* g = nullptr;
            failed =
                runFailingAt(k, [&] { g = new Graph(vertices, edgeCount, edges.data(), threads); });
            EXPECT_EQ(failed, g == nullptr);
            EXPECT_EQ(console.takeOutput(), failed ? "" : lines);
            if (g != nullptr) {
                expectListsOf(*g, model);
                EXPECT_EQ(g->edgeCount(), model.edgeCount());
                delete g;
            }
            EXPECT_EQ(liveAllocations, liveBefore) << "the bulk build left allocations behind";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(OutOfMemory, BulkBuildTest,
                         ::testing::Values(BulkArray{"sorted", vertexCount, edgesToFill()},
                                           fewPairs()),
                         [](const ::testing::TestParamInfo<BulkArray>& array) {
                             return std::string(array.param.name);
                         });

// The allocations that work makes.
template <typename Work> long allocationsOf(Work work) {
    const long before = allocationsMade;
    work();
    return allocationsMade - before;
}

struct BulkGraph {
    const char* name;
    int vertexCount;
    std::vector<int> edges;
};

// The complete graph on count vertices, each edge twice, once either way,
// and two vertices more, alone.
BulkGraph completeGraph(int count) {
    BulkGraph graph{"complete", count + 2, {}};
    for (int va = 0; va < count; va++) {
        for (int vb = 0; vb < count; vb++) {
            if (va != vb) {
                graph.edges.insert(graph.edges.end(), {va, vb});
            }
        }
    }
    return graph;
}

// A star of hub 0 and leaves 1 .. leaves, and two vertices more, alone.
BulkGraph star(int leaves) {
    BulkGraph graph{"star", leaves + 3, {}};
    for (int leaf = 1; leaf <= leaves; leaf++) {
        graph.edges.insert(graph.edges.end(), {0, leaf});
    }
    return graph;
}

// Built in bulk, no list makes an index while it is filled, as none needs to
// be looked into: the first later insertion into a long list makes it. Each
// list here has room left in its chunk, and its index, once made, room for
// more, so a second insertion makes nothing. The star's hubs take a chunk
// from a shared block, and one of a block of its own.
TEST(Memory, BulkBuildMakesNoIndex) {
    const int spareRun = cellsPerRun + 2;  // past the first run, two cells short of a whole run
    std::vector<BulkGraph> graphs = {completeGraph(spareRun + 8 * cellsPerRun)};
    for (int runs : {indexThreshold, 4 * indexThreshold, largestPieceOfASharedBlock + 1}) {
        graphs.push_back(star(spareRun + runs * cellsPerRun));
    }
    for (const BulkGraph& graph : graphs) {
        SCOPED_TRACE(std::string(graph.name) + " of " + std::to_string(graph.vertexCount));
        RoomyCapture console;
        Graph g(graph.vertexCount, static_cast<int>(graph.edges.size() / 2), graph.edges.data());
        ASSERT_EQ(console.takeOutput().empty(), std::string(graph.name) == "star");
        const int alone = graph.vertexCount - 2;
        int longLists = 0;
        for (int v = 0; v < alone; v++) {
            if (g.degree(v) < indexThreshold) {
                continue;
            }
            longLists++;
            ASSERT_GE(allocationsOf([&] { g.addAdj(v, alone); }), 1) << "vertex " << v;
            ASSERT_EQ(allocationsOf([&] { g.addAdj(v, alone + 1); }), 0) << "vertex " << v;
        }
        EXPECT_GE(longLists, 1);
    }
}

// What a graph made by make takes from the free store, and what it counts:
// in all, every byte, and part by part what its lists hold, each list built
// in bulk or edge by edge, with as many ids in its index as indexIds says.
template <typename Make, typename IndexIds>
void expectCountsAllItHolds(Make make, bool inBulk, IndexIds indexIdsOf) {
    RoomyCapture console;
    const std::size_t before = liveBytes;
    const Graph* g = make();
    const MemoryUse use = g->memoryUse();
    EXPECT_EQ(liveBytes - before, sizeof(Graph) + use.total());
    std::size_t cellLines = 0;
    std::size_t records = 0;
    std::size_t indexIds = 0;
    for (int v = 0; v < g->vertexCount(); v++) {
        const int length = g->degree(v);
        cellLines += carvedLinesOf(length, inBulk ? length : 0);
        if (length >= indexThreshold) {
            records++;
        }
        indexIds += indexIdsOf(*g, v);
    }
    EXPECT_EQ(use.carved, (cellLines + records) * sizeof(Line));
    EXPECT_EQ(use.records, records * sizeof(Line));
    EXPECT_EQ(use.indexIds, indexIds * sizeof(int));
    delete g;
}

// How many ids each list's index holds once the distinct edges have gone in
// one by one while the lists mirror each other, then the first again: a list
// has an index once it kept an edge that was looked for while both its
// lists were long, and the index holds the ids of every edge it keeps.
std::vector<std::size_t> idsIndexedWhileMirrored(const std::vector<Edge>& edges) {
    std::vector<int> length(vertexCount);
    std::vector<bool> indexed(vertexCount);
    std::vector<std::size_t> keptIds(vertexCount);
    for (std::size_t e = 0; e <= edges.size(); e++) {
        const auto [va, vb] = edges[e < edges.size() ? e : 0];
        if (length[va] >= indexThreshold && length[vb] >= indexThreshold) {
            indexed[keepsEdge(va, vb) ? va : vb] = true;
        }
        if (e < edges.size()) {
            length[va]++;
            length[vb]++;
            keptIds[keepsEdge(va, vb) ? va : vb]++;
        }
    }
    for (int v = 0; v < vertexCount; v++) {
        keptIds[v] = indexed[v] ? keptIds[v] : 0;
    }
    return keptIds;
}

// A graph counts what it holds part by part, and the parts add up to all
// that it took from the free store: built edge by edge, with lists long and
// short and indexes that grew, where the lists mirror each other, and where
// one addAdj first has ended that, so that a list has an index of all its
// ids once it has been looked into while long; and built in bulk, on one
// thread and on several, with hubs whose chunks take blocks of their own and
// no index, until a lookup makes the first hub's.
TEST(Memory, TheGraphCountsAllItHolds) {
    const std::vector<Edge> edges = edgesToFill();
    const std::vector<std::size_t> mirroredIds = idsIndexedWhileMirrored(edges);
    ASSERT_GT(std::count_if(mirroredIds.begin(), mirroredIds.end(),
                            [](std::size_t ids) { return ids > 0; }),
              0)
        << "the edges were meant to give a list an index";
    for (const bool mirrored : {true, false}) {
        expectCountsAllItHolds(
            [&] {
                auto* g = new Graph(vertexCount);
                if (!mirrored) {
                    g->addAdj(edges[0].first, edges[0].second);
                }
                for (const auto& [va, vb] : edges) {
                    g->addEdge(va, vb);
                }
                g->addEdge(edges[0].first, edges[0].second);
                return g;
            },
            false,
            [&](const Graph& g, int v) {
                const auto length = static_cast<std::size_t>(g.degree(v));
                return mirrored ? mirroredIds[v] : length > indexThreshold ? length : 0;
            });
    }
    std::vector<int> flat;
    for (const auto& [va, vb] : edges) {
        flat.insert(flat.end(), {va, vb});
    }
    for (const int threads : {1, 8}) {
        for (const bool lookedInto : {false, true}) {
            expectCountsAllItHolds(
                [&] {
                    auto* g = new Graph(vertexCount, static_cast<int>(edges.size()), flat.data(),
                                        threads);
                    if (lookedInto) {
                        g->addAdj(0, 1);
                    }
                    return g;
                },
                true,
                [lookedInto](const Graph& g, int v) {
                    return lookedInto && v == 0 ? static_cast<std::size_t>(g.degree(v)) : 0;
                });
        }
    }
}

// The lookup that makes a long list's index takes one table, with room for
// the id that may follow, so that the insertion it is part of takes no
// second: all that the insertion asks for, the graph then holds. A list
// filled in bulk has no index at any length, one grown edge by edge none as
// it turns long; the lengths reach tables of several groups.
TEST(Memory, MakingAnIndexTakesOneTable) {
    for (int length = indexThreshold; length <= 8 * slotsPerGroup; length++) {
        for (const bool inBulk : {true, false}) {
            if (!inBulk && length > indexThreshold) {
                continue;
            }
            std::vector<int> edges;
            for (int leaf = 1; leaf <= length; leaf++) {
                edges.insert(edges.end(), {0, leaf});
            }
            Graph g(length + 2, inBulk ? length : 0, edges.data());
            for (int leaf = 1; !inBulk && leaf <= length; leaf++) {
                g.addEdge(0, leaf);
            }
            ASSERT_EQ(g.memoryUse().indexTables, 0U) << length << " cells";
            const std::size_t askedBefore = bytesAsked;
            const std::size_t heldBefore = g.memoryUse().total();
            g.addAdj(0, length + 1);
            EXPECT_GT(g.memoryUse().indexTables, 0U) << length << " cells";
            EXPECT_EQ(bytesAsked - askedBefore, g.memoryUse().total() - heldBefore)
                << length << " cells, " << (inBulk ? "in bulk" : "edge by edge");
        }
    }
}

// The room a long list has left at its end is the room of its last piece that
// its cells do not fill, edge by edge and in bulk.
TEST(Memory, ALongListsRoomIsWhatItsLastPieceLeaves) {
    for (int inBulk : {0, indexThreshold + 6}) {
        for (int length = std::max(indexThreshold + 1, inBulk); length < 3 * chunkCapCells;
             length += 7) {
            std::vector<int> edges;
            for (int leaf = 1; leaf <= inBulk; leaf++) {
                edges.insert(edges.end(), {0, leaf});
            }
            Graph g(length + 1, inBulk, edges.data());
            for (int leaf = inBulk + 1; leaf <= length; leaf++) {
                g.addEdge(0, leaf);
            }
            const Piece last = promisedPieces(length, inBulk).back();
            EXPECT_EQ(g.memoryUse().longListRoom,
                      static_cast<std::size_t>(last.room - last.cells) * sizeof(Node))
                << length << " cells, " << inBulk << " in bulk";
        }
    }
}

// A root out of range is written and thrown before the search takes
// anything of the size of its tables.
TEST(Memory, SearchWithARootOutOfRangeMakesNoTable) {
    const int count = 100000;
    const Graph g(count);
    for (int root : {-1, count}) {
        RoomyCapture console;
        const std::size_t before = bytesAsked;
        EXPECT_THROW(const Paths p(&g, root), std::invalid_argument);
        EXPECT_LT(bytesAsked - before, static_cast<std::size_t>(count)) << "root " << root;
        EXPECT_EQ(console.takeOutput(), "DepthFirstPaths constructor: vertex " +
                                            std::to_string(root) + "is out of bounds 0, " +
                                            std::to_string(count - 1) + ". Abort.\n");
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

// Standard output on a stream buffer on which every write fails, and asked
// to throw when one does, as a caller may ask it; restored when it goes.
class ThrowingOutput {
public:
    ThrowingOutput() : saved(std::cout.rdbuf(&failing)) { std::cout.exceptions(std::ios::badbit); }

    ThrowingOutput(const ThrowingOutput&) = delete;
    ThrowingOutput& operator=(const ThrowingOutput&) = delete;

    ~ThrowingOutput() {
        std::cout.exceptions(std::ios::goodbit);
        std::cout.rdbuf(saved);
        std::cout.clear();
    }

private:
    class FailingBuffer : public std::streambuf {};

    FailingBuffer failing;
    std::streambuf* saved;
};

// A search over a larger graph than its own writes a line for a vertex it
// cannot hold, which then throws: its frames must be released all the same.
TEST(Leaks, SearchReleasesItsFramesWhenALineThrows) {
    Graph g(9);
    Paths p(&g, 0);
    Graph larger(12);
    larger.addEdge(0, 11);
    const long liveBefore = liveAllocations;
    {
        const ThrowingOutput throwing;
        EXPECT_THROW(p.dfs(&larger, 0), std::ios_base::failure);
    }
    EXPECT_EQ(liveAllocations, liveBefore) << "the search left its frames behind";
}

// An edge half there already is completed, and the line for the half that
// was there then throws: the edge is in both lists, and counted.
TEST(ThrowingLine, EdgeIsCountedOnceBothListsHoldIt) {
    Graph g(9);
    g.addAdj(1, 0);
    {
        const ThrowingOutput throwing;
        EXPECT_THROW(g.addEdge(0, 1), std::ios_base::failure);
    }
    EXPECT_EQ(listOf(g, 0), std::vector<int>{1});
    EXPECT_EQ(listOf(g, 1), std::vector<int>{0});
    EXPECT_EQ(g.edgeCount(), 1);
    ConsoleCapture console;
    g.addEdge(0, 1);
    EXPECT_EQ(g.edgeCount(), 1);
    EXPECT_EQ(console.takeOutput(),
              "addAdj(): duplicate adjacency 1 already exists for 0. Ignorning add for 1\n"
              "addAdj(): duplicate adjacency 0 already exists for 1. Ignorning add for 0\n");
}

}  // namespace
