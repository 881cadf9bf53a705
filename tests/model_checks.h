// Checks the program's Graph against the model, and makes the random
// vertices and arrays of pairs that such checks build from; it is included
// after main.cpp.
#pragma once

#include <gtest/gtest.h>

#include <climits>
#include <cstddef>
#include <random>
#include <vector>

#include "lists.h"
#include "model.h"

// The tests look into the program's inner rooms.
using namespace kelvoq;

// Mostly vertices near the valid range, now and then an extreme value.
inline int randomVertex(std::mt19937& rng, int vertexCount) {
    const int extremes[] = {INT_MIN, -1, vertexCount, INT_MAX};
    if (rng() % 16 == 0) {
        return extremes[rng() % 4];
    }
    return std::uniform_int_distribution<int>(-1, vertexCount)(rng);
}

// A flat array of pairCount pairs: valid ones, pairs at one of hubs, loops,
// vertices out of range, and repeats of earlier pairs either way round. A
// pair is one of 6 kinds, and 2 more for each hub, so that one hub takes a
// quarter of the pairs and three take half.
inline std::vector<int> randomEdgeArray(std::mt19937& rng, int vertexCount, int pairCount,
                                        const std::vector<int>& hubs) {
    const std::size_t hubKinds = 2 * hubs.size();
    std::vector<int> edges;
    for (int k = 0; k < pairCount; k++) {
        int va = randomVertex(rng, vertexCount);
        int vb = randomVertex(rng, vertexCount);
        const std::size_t kind = rng() % (6 + hubKinds);
        if (kind == 0) {
            vb = va;
        } else if (kind <= hubKinds) {
            va = hubs[(kind - 1) / 2];
        } else if (kind == hubKinds + 1 && k > 0) {
            const std::size_t earlier = 2 * (rng() % static_cast<unsigned>(k));
            const bool swapped = rng() % 2 == 0;
            va = edges[earlier + (swapped ? 1 : 0)];
            vb = edges[earlier + (swapped ? 0 : 1)];
        }
        edges.push_back(va);
        edges.push_back(vb);
    }
    return edges;
}

// The lists, degrees and count that the model has.
inline void expectModelGraph(const Graph& g, const ModelGraph& model) {
    ASSERT_EQ(g.vertexCount(), model.size());
    EXPECT_EQ(g.edgeCount(), model.edgeCount());
    for (int v = 0; v < model.size(); v++) {
        ASSERT_EQ(listOf(g, v), model.list(v)) << "vertex " << v;
        ASSERT_EQ(g.degree(v), static_cast<int>(model.list(v).size())) << "vertex " << v;
    }
}

// Every vertex's reach and search tree from root, as the model has them.
inline void expectSameSearch(const Graph& g, const ModelGraph& model, int root) {
    const Paths p(&g, root);
    const ModelGraph::Search expected = model.searchFrom(root);
    for (int v = 0; v < model.size(); v++) {
        ASSERT_EQ(p.hasPathTo(v), expected.visited[v]) << "root " << root << ", vertex " << v;
        ASSERT_EQ(p.fromVertexOf(v), expected.fromVertex[v]) << "root " << root << ", vertex " << v;
    }
}
