// Random graphs, built from edges that are often out of range, loops or
// repeats, checked against the model of what the graph and the search must do.
#include "../main.cpp"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <string>
#include <vector>

#include "capture.h"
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
            Paths p(&g, root);
            const ModelGraph::Search expected = model.searchFrom(root);
            for (int v = 0; v < model.size(); v++) {
                ASSERT_EQ(p.hasPathTo(v), expected.visited[v])
                    << "root " << root << ", vertex " << v;
                ASSERT_EQ(p.fromVertexOf(v), expected.fromVertex[v])
                    << "root " << root << ", vertex " << v;
            }
        }
        ASSERT_EQ(console.takeOutput(), "") << "a search of a valid graph writes nothing";
    }
}

}  // namespace
