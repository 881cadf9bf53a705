// Random graphs, built from edges that are often out of range, loops or
// repeats, checked against the model of what the graph and the search must do.
#include "../main.cpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "capture.h"
#include "lists.h"
#include "model.h"
#include "model_checks.h"

// The tests look into the program's inner rooms.
using namespace kelvoq;

namespace {

// A list's cells come in whole runs that each fill a cache line, alone or in
// a chunk: every run starts a line, and every other cell lies right after
// the one before.
void expectCellsInRuns(const std::vector<const Node*>& cells) {
    for (std::size_t i = 0; i < cells.size(); i++) {
        if (i % cellsPerRun == 0) {
            ASSERT_TRUE(beginsLine(cells[i])) << "cell " << i << " does not start a line";
        } else {
            ASSERT_EQ(cells[i], cells[i - 1] + 1)
                << "cell " << i << " is not beside the one before";
        }
    }
}

TEST(Model, RandomGraphsMatchTheModel) {
    for (unsigned seed = 1; seed <= 300; seed++) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rng(seed);
        const int vertexCount = std::uniform_int_distribution<int>(-2, 30)(rng);
        Graph g(vertexCount);
        ModelGraph model(vertexCount);
        ConsoleCapture console;

        const int calls = std::uniform_int_distribution<int>(0, 4 * model.size() + 4)(rng);
        for (int call = 0; call < calls; call++) {
            // A small range makes repeats frequent; loops are made on purpose.
            const int va = randomVertex(rng, model.size());
            const int vb = rng() % 5 == 0 ? va : randomVertex(rng, model.size());
            if (rng() % 4 == 0) {
                g.addAdj(va, vb);
                ASSERT_EQ(console.takeOutput(), model.addAdj(va, vb))
                    << "addAdj " << va << ", " << vb;
            } else {
                g.addEdge(va, vb);
                ASSERT_EQ(console.takeOutput(), model.addEdge(va, vb))
                    << "addEdge " << va << ", " << vb;
            }
        }

        g.printAdj();
        ASSERT_EQ(console.takeOutput(), model.listing());
        EXPECT_EQ(g.edgeCount(), model.edgeCount());
        for (int v = 0; v < model.size(); v++) {
            EXPECT_EQ(g.degree(v), static_cast<int>(model.list(v).size()));
        }

        for (int root = 0; root < model.size(); root++) {
            expectSameSearch(g, model, root);
        }
        ASSERT_EQ(console.takeOutput(), "") << "a search of a valid graph writes nothing";
    }
}

// Vertex 0 is joined to thousands of others in random order, so that its list
// runs through several blocks of cells, between the cells of the others; now
// and then an edge joins two of the others, or an edge comes again. Once
// long, a list's cells stay where a walk from the head found them.
TEST(Model, HubAcrossSeveralBlocksMatchesTheModel) {
    const int others = 3 * linesPerBlock;
    Graph g(others + 1);
    ModelGraph model(others + 1);
    std::vector<int> order(others);
    std::iota(order.begin(), order.end(), 1);
    std::mt19937 rng(11);
    std::shuffle(order.begin(), order.end(), rng);
    ConsoleCapture console;
    auto addEdges = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; i++) {
            g.addEdge(0, order[i]);
            ASSERT_EQ(console.takeOutput(), model.addEdge(0, order[i]));
            const int va = order[rng() % (i + 1)];
            const int vb = rng() % 3 == 0 ? 0 : order[rng() % (i + 1)];
            g.addEdge(va, vb);
            ASSERT_EQ(console.takeOutput(), model.addEdge(va, vb)) << va << ", " << vb;
        }
    };

    addEdges(0, order.size() / 2);
    const std::vector<const Node*> earlier = cellsOf(g, 0);
    addEdges(order.size() / 2, order.size());
    const std::vector<const Node*> cells = cellsOf(g, 0);

    ASSERT_EQ(listOf(g, 0), model.list(0));
    ASSERT_GE(earlier.size(), static_cast<std::size_t>(indexThreshold));
    ASSERT_TRUE(std::equal(earlier.begin(), earlier.end(), cells.begin()))
        << "a list already long copied its cells again";
    expectPieces(cells, promisedPieces(static_cast<int>(cells.size())));
    for (int v = 1; v <= others; v++) {
        ASSERT_EQ(listOf(g, v), model.list(v)) << v;
    }
    expectSameSearch(g, model, 0);
    expectSameSearch(g, model, order.back());
}

// Built in bulk, a graph is what the model makes of the same array, as is the
// graph built from it edge by edge; both write what the model writes, and
// go on to behave as it does under later calls and searches.
TEST(Model, BulkBuildMatchesEdgeByEdge) {
    for (unsigned seed = 1; seed <= 300; seed++) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rng(seed);
        const int vertexCount = std::uniform_int_distribution<int>(-2, 40)(rng);
        ModelGraph model(vertexCount);
        const int edgeCount = std::uniform_int_distribution<int>(-2, 8 * model.size() + 4)(rng);
        const std::vector<int> hub = {randomVertex(rng, model.size())};
        const std::vector<int> edges =
            randomEdgeArray(rng, model.size(), std::max(edgeCount, 0), hub);
        ConsoleCapture console;
        std::string expectedLines;

        Graph byEdge(vertexCount);
        std::string written;
        for (std::size_t k = 0; k < edges.size(); k += 2) {
            byEdge.addEdge(edges[k], edges[k + 1]);
            written += console.takeOutput();
            expectedLines += model.addEdge(edges[k], edges[k + 1]);
        }
        ASSERT_EQ(written, expectedLines);
        Graph bulk(vertexCount, edgeCount, edges.data());
        ASSERT_EQ(console.takeOutput(), expectedLines);
        expectModelGraph(bulk, model);
        expectModelGraph(byEdge, model);

        for (int call = 0; call < 2 * model.size() + 4; call++) {
            const int va = randomVertex(rng, model.size());
            const int vb = rng() % 5 == 0 ? va : randomVertex(rng, model.size());
            const bool edge = rng() % 4 != 0;
            const std::string expected = edge ? model.addEdge(va, vb) : model.addAdj(va, vb);
            for (Graph* g : {&bulk, &byEdge}) {
                if (edge) {
                    g->addEdge(va, vb);
                } else {
                    g->addAdj(va, vb);
                }
                ASSERT_EQ(console.takeOutput(), expected)
                    << (g == &bulk ? "bulk graph, " : "graph built by edge, ")
                    << (edge ? "addEdge " : "addAdj ") << va << ", " << vb;
            }
        }
        expectModelGraph(bulk, model);
        expectModelGraph(byEdge, model);
        for (int root = 0; root < model.size(); root++) {
            expectSameSearch(bulk, model, root);
        }
        ASSERT_EQ(console.takeOutput(), "");
    }
}

// Built in bulk, each list begins in its vertex's first run, and the first
// runs lie side by side in the order of the vertices. The rest of each list
// is carved from blocks, one list after the other: a short list's runs, or a
// long list's record and one chunk for all its other distinct neighbours, so
// that the pieces follow one another in memory, but where a block ends. Only the
// hub's chunk is too large to share a block.
// Cells added later go where addEdge puts them; a list long already keeps
// its cells where they are, and one that turns long copies them forward, so
// that a walk from any cell handed out still reaches the rest of the list.
TEST(Model, BulkListsFollowOneAnother) {
    const int others = 3 * linesPerBlock;
    ModelGraph model(others + 1);
    std::vector<int> order(others);
    std::iota(order.begin(), order.end(), 1);
    std::mt19937 rng(13);
    std::shuffle(order.begin(), order.end(), rng);
    std::vector<int> edges;
    for (std::size_t i = 0; i < order.size(); i++) {
        edges.insert(edges.end(), {0, order[i], order[rng() % (i + 1)], order[rng() % (i + 1)]});
    }
    ConsoleCapture console;
    for (std::size_t k = 0; k < edges.size(); k += 2) {
        model.addEdge(edges[k], edges[k + 1]);
    }
    Graph bulk(others + 1, static_cast<int>(edges.size() / 2), edges.data());
    console.takeOutput();

    std::vector<std::vector<const Node*>> built;
    const Node* firstOfVertexZero = cellsOf(bulk, 0).front();
    const Node* previousEnd = nullptr;
    int lines = 0;
    int jumps = 0;
    int longLists = 0;
    for (int v = 0; v <= others; v++) {
        built.push_back(cellsOf(bulk, v));
        const std::vector<const Node*>& cells = built.back();
        ASSERT_EQ(listOf(bulk, v), model.list(v)) << v;
        if (cells.empty()) {
            continue;
        }
        ASSERT_EQ(cells.front(), firstOfVertexZero + static_cast<std::ptrdiff_t>(v) * cellsPerRun)
            << "vertex " << v << "'s first run is not at its place";
        const int length = static_cast<int>(cells.size());
        const bool isLong = length >= indexThreshold;
        expectPieces(cells, promisedPieces(length, length));
        longLists += isLong ? 1 : 0;
        // The hub's chunk has a block of its own.
        if (length <= cellsPerRun || v == 0) {
            continue;
        }
        // A long list's record lies in the line before its chunk.
        const int recordLines = isLong ? 1 : 0;
        const int pieceLines = recordLines + linesFor(length - cellsPerRun);
        const Node* start =
            cells[cellsPerRun] - static_cast<std::ptrdiff_t>(recordLines) * cellsPerRun;
        jumps += previousEnd != nullptr && start != previousEnd ? 1 : 0;
        previousEnd = start + static_cast<std::ptrdiff_t>(pieceLines) * cellsPerRun;
        lines += pieceLines;
    }
    EXPECT_GT(longLists, 1);
    EXPECT_LE(jumps, lines / linesPerBlock + 1) << "of " << lines << " lines";

    for (int call = 0; call < others; call++) {
        const int va = call % 5 == 0 ? 0 : 1 + static_cast<int>(rng() % others);
        const int vb = 1 + static_cast<int>(rng() % others);
        bulk.addEdge(va, vb);
        ASSERT_EQ(console.takeOutput(), model.addEdge(va, vb)) << va << ", " << vb;
    }
    for (int v = 0; v <= others; v++) {
        const std::vector<const Node*> cells = cellsOf(bulk, v);
        ASSERT_EQ(listOf(bulk, v), model.list(v)) << v;
        if (static_cast<int>(built[v].size()) >= indexThreshold) {
            ASSERT_TRUE(std::equal(built[v].begin(), built[v].end(), cells.begin())) << v;
        }
        std::vector<std::size_t> places(built[v].size());
        std::iota(places.begin(), places.end(), 0);
        expectWalksReachTheRest(built[v], places, model.list(v));
        expectCellsInRuns(cells);
    }
    expectSameSearch(bulk, model, 0);
}

// What getAdjVertices promises: every cell it hands out stays valid while
// the graph lives, and a walk from it reaches the rest of its list, cells
// appended later included.
//
// Hub 0 grows edge by edge from where it starts, past long, across chunks and
// blocks, while hub 1 grows between its pieces. At every length, the head,
// the middle cell and the last cell of a walk from the head are kept; in the
// end, a walk from each meets exactly the ids of the list from its place on.
void growKeepingCells(Graph& g, ModelGraph& model, int firstLeaf, int lastLeaf) {
    std::vector<const Node*> kept;
    std::vector<std::size_t> places;
    for (int leaf = firstLeaf; leaf <= lastLeaf; leaf++) {
        g.addEdge(0, leaf);
        model.addEdge(0, leaf);
        g.addEdge(1, leaf);
        model.addEdge(1, leaf);
        const std::vector<const Node*> cells = cellsOf(g, 0);
        for (std::size_t place : {std::size_t{0}, cells.size() / 2, cells.size() - 1}) {
            kept.push_back(cells[place]);
            places.push_back(place);
        }
    }
    expectWalksReachTheRest(kept, places, model.list(0));
    ASSERT_EQ(listOf(g, 0), model.list(0));
    ASSERT_EQ(listOf(g, 1), model.list(1));
}

const int leavesToGrow = 5 * linesPerBlock;

TEST(Promise, CellsHandedOutAsAListGrowsWalkTheWholeList) {
    Graph g(leavesToGrow + 2);
    ModelGraph model(leavesToGrow + 2);
    EXPECT_EQ(g.getAdjVertices(0), nullptr);
    growKeepingCells(g, model, 2, leavesToGrow + 1);
    EXPECT_GT(stretchesOf(cellsOf(g, 0)).size(), promisedPieces(leavesToGrow).size() / 2)
        << "the hubs' pieces were meant to alternate";
}

// Built in bulk, a list short enough to turn long later, one long already, or
// one whose chunk takes a block of its own, then grown edge by edge.
class BulkThenGrownTest : public ::testing::TestWithParam<int> {};

TEST_P(BulkThenGrownTest, CellsHandedOutWalkTheWholeList) {
    const int inBulk = GetParam();
    ModelGraph model(leavesToGrow + 2);
    std::vector<int> edges;
    for (int leaf = 2; leaf < 2 + inBulk; leaf++) {
        edges.insert(edges.end(), {0, leaf, leaf, 1});
        model.addEdge(0, leaf);
        model.addEdge(leaf, 1);
    }
    Graph g(leavesToGrow + 2, static_cast<int>(edges.size() / 2), edges.data());
    const std::vector<const Node*> built = cellsOf(g, 0);
    growKeepingCells(g, model, 2 + inBulk, leavesToGrow + 1);
    std::vector<std::size_t> places(built.size());
    std::iota(places.begin(), places.end(), 0);
    expectWalksReachTheRest(built, places, model.list(0));
}

INSTANTIATE_TEST_SUITE_P(Promise, BulkThenGrownTest,
                         ::testing::Values(cellsPerRun + 2, indexThreshold + 3, 5000));

// A walk that adds two edges to its own list at every cell it passes reaches
// each cell once, in order, through the list's turn to long and its chunks,
// whether the list began edge by edge or in bulk.
class GrowingWalkTest : public ::testing::TestWithParam<bool> {};

TEST_P(GrowingWalkTest, MeetsEveryCellOnce) {
    const int leaves = 3 * chunkCapCells + 5;
    const std::vector<int> edges = {0, 1, 0, 2, 0, 3};
    Graph g = GetParam() ? Graph(leaves + 1, 3, edges.data()) : Graph(leaves + 1);
    if (!GetParam()) {
        g.addEdge(0, 1);
    }
    int nextLeaf = g.degree(0) + 1;
    std::vector<int> met;
    for (const Node* cell = g.getAdjVertices(0); cell != nullptr; cell = cell->next) {
        met.push_back(cell->id);
        for (int i = 0; i < 2 && nextLeaf <= leaves; i++) {
            g.addEdge(0, nextLeaf++);
        }
    }
    std::vector<int> everyLeaf(leaves);
    std::iota(everyLeaf.begin(), everyLeaf.end(), 1);
    EXPECT_EQ(met, everyLeaf);
    EXPECT_EQ(listOf(g, 0), everyLeaf);
}

INSTANTIATE_TEST_SUITE_P(Promise, GrowingWalkTest, ::testing::Values(false, true));

}  // namespace
