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
    for (std::size_t i = 0; i < cells.size(); i++) {
        if (i % cellsPerRun == 0) {
            ASSERT_EQ(reinterpret_cast<std::uintptr_t>(cells[i]) % cacheLineBytes, 0U) << i;
        } else {
            ASSERT_EQ(cells[i], cells[i - 1] + 1)
                << "cell " << i << " is not beside the one before";
        }
    }
    for (int v = 1; v <= others; v++) {
        ASSERT_EQ(listOf(g, v), model.list(v)) << v;
    }
    expectSameSearch(g, model, 0);
    expectSameSearch(g, model, order.back());
}

}  // namespace
