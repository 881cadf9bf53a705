// Random graphs, built from edges that are often out of range, loops or
// repeats, checked against the model of what the graph and the search must do.
#include "../main.cpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "capture.h"
#include "lists.h"
#include "model.h"

namespace {

// Mostly vertices near the valid range, now and then an extreme value.
int randomVertex(std::mt19937& rng, int vertexCount) {
    const int extremes[] = {INT_MIN, -1, vertexCount, INT_MAX};
    if (rng() % 16 == 0) {
        return extremes[rng() % 4];
    }
    return std::uniform_int_distribution<int>(-1, vertexCount)(rng);
}

// Every vertex's reach and search tree from root, as the model has them.
void expectSameSearch(const Graph& g, const ModelGraph& model, int root) {
    Paths p(&g, root);
    const ModelGraph::Search expected = model.searchFrom(root);
    for (int v = 0; v < model.size(); v++) {
        ASSERT_EQ(p.hasPathTo(v), expected.visited[v]) << "root " << root << ", vertex " << v;
        ASSERT_EQ(p.fromVertexOf(v), expected.fromVertex[v]) << "root " << root << ", vertex " << v;
    }
}

// A list's cells come in whole runs that each fill a cache line, alone or in
// a chunk: every run starts a line, and every other cell lies right after
// the one before.
void expectCellsInRuns(const std::vector<const Node*>& cells) {
    for (std::size_t i = 0; i < cells.size(); i++) {
        if (i % cellsPerRun == 0) {
            ASSERT_TRUE(startsCacheLine(cells[i])) << "cell " << i << " does not start a line";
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
// and then an edge joins two of the others, or an edge comes again.
TEST(Model, HubAcrossSeveralBlocksMatchesTheModel) {
    const int others = 3 * runsPerBlock;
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
    ASSERT_TRUE(std::equal(earlier.begin(), earlier.end(), cells.begin()))
        << "later insertions moved a cell";
    expectCellsInRuns(cells);
    // Each new vertex of order takes a run between two of the hub's pieces.
    EXPECT_EQ(stretchesOf(cells), growingPieces(static_cast<int>(cells.size())));
    for (int v = 1; v <= others; v++) {
        ASSERT_EQ(listOf(g, v), model.list(v)) << v;
    }
    expectSameSearch(g, model, 0);
    expectSameSearch(g, model, order.back());
}

// The same lists, cell for cell in the same order, and the same counts.
void expectSameGraph(const Graph& g, const Graph& reference) {
    ASSERT_EQ(g.vertexCount(), reference.vertexCount());
    EXPECT_EQ(g.edgeCount(), reference.edgeCount());
    for (int v = 0; v < reference.vertexCount(); v++) {
        ASSERT_EQ(listOf(g, v), listOf(reference, v)) << "vertex " << v;
        ASSERT_EQ(g.degree(v), reference.degree(v)) << "vertex " << v;
    }
}

// A flat array of edges: valid ones, edges of a hub, loops, vertices out of
// range, and repeats of earlier edges either way round.
std::vector<int> randomEdgeArray(std::mt19937& rng, int vertexCount, int edgeCount) {
    std::vector<int> edges;
    const int hub = randomVertex(rng, vertexCount);
    for (int k = 0; k < edgeCount; k++) {
        int va = randomVertex(rng, vertexCount);
        int vb = randomVertex(rng, vertexCount);
        switch (rng() % 8) {
        case 0:
            vb = va;
            break;
        case 1:
        case 2:
            va = hub;
            break;
        case 3:
            if (k > 0) {
                const std::size_t earlier = 2 * (rng() % k);
                const bool swapped = rng() % 2 == 0;
                va = edges[earlier + (swapped ? 1 : 0)];
                vb = edges[earlier + (swapped ? 0 : 1)];
            }
            break;
        default:
            break;
        }
        edges.push_back(va);
        edges.push_back(vb);
    }
    return edges;
}

// Built in bulk, a graph is what addEdge edge by edge makes of the same array,
// writes what it writes, and goes on to behave the same under later calls
// and searches.
TEST(Model, BulkBuildMatchesEdgeByEdge) {
    for (unsigned seed = 1; seed <= 300; seed++) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rng(seed);
        const int vertexCount = std::uniform_int_distribution<int>(-2, 40)(rng);
        ModelGraph model(vertexCount);
        const int edgeCount = std::uniform_int_distribution<int>(-2, 8 * model.size() + 4)(rng);
        const std::vector<int> edges = randomEdgeArray(rng, model.size(), std::max(edgeCount, 0));
        ConsoleCapture console;

        Graph byEdge(vertexCount);
        std::string written;
        for (std::size_t k = 0; k < edges.size(); k += 2) {
            byEdge.addEdge(edges[k], edges[k + 1]);
            written += console.takeOutput();
            model.addEdge(edges[k], edges[k + 1]);
        }
        Graph bulk(vertexCount, edgeCount, edges.data());
        ASSERT_EQ(console.takeOutput(), written);
        expectSameGraph(bulk, byEdge);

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
        expectSameGraph(bulk, byEdge);
        for (int root = 0; root < model.size(); root++) {
            expectSameSearch(bulk, model, root);
        }
        ASSERT_EQ(console.takeOutput(), "");
    }
}

// Built in bulk, the lists are filled one after the other, and a list that
// grows long takes one chunk for all its other neighbours. Taken in the order
// of the vertices, the pieces carved from blocks follow one another in
// memory, but where a block ends: a long list's chunk is sized by its
// distinct neighbours, so its repeats leave no room unused. Only the hub's
// chunk is too large to share a block.
// Cells added later go where addEdge puts them, and the earlier ones stay
// where they are.
TEST(Model, BulkListsFollowOneAnother) {
    const int others = 3 * runsPerBlock;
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
    const Node* previousRun = nullptr;
    int runs = 0;
    int jumps = 0;
    for (int v = 0; v <= others; v++) {
        built.push_back(cellsOf(bulk, v));
        ASSERT_EQ(listOf(bulk, v), model.list(v)) << v;
        expectCellsInRuns(built.back());
        // The hub's chunk, from its second run on, has a block of its own.
        const std::size_t shared = v == 0 ? cellsPerRun : built.back().size();
        for (std::size_t i = 0; i < shared; i += cellsPerRun) {
            const Node* run = built.back()[i];
            jumps += previousRun != nullptr && run != previousRun + cellsPerRun ? 1 : 0;
            previousRun = run;
            runs++;
        }
    }
    EXPECT_LT(jumps, runs / runsPerBlock + 1) << "of " << runs << " runs";
    EXPECT_EQ(stretchesOf(built[0]),
              (std::vector<int>{cellsPerRun, static_cast<int>(built[0].size()) - cellsPerRun}))
        << "the hub's first run, and one chunk for the rest";

    for (int call = 0; call < others; call++) {
        const int va = call % 5 == 0 ? 0 : 1 + static_cast<int>(rng() % others);
        const int vb = 1 + static_cast<int>(rng() % others);
        bulk.addEdge(va, vb);
        ASSERT_EQ(console.takeOutput(), model.addEdge(va, vb)) << va << ", " << vb;
    }
    for (int v = 0; v <= others; v++) {
        const std::vector<const Node*> cells = cellsOf(bulk, v);
        ASSERT_EQ(listOf(bulk, v), model.list(v)) << v;
        ASSERT_TRUE(std::equal(built[v].begin(), built[v].end(), cells.begin())) << v;
        expectCellsInRuns(cells);
    }
    expectSameSearch(bulk, model, 0);
}

}  // namespace
