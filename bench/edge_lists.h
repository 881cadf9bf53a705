// The edge lists that the benchmark and the counting tool build their graphs
// from: each made once per shape and size, always from the same seed.
#pragma once

#include <algorithm>
#include <map>
#include <numeric>
#include <random>
#include <utility>
#include <vector>

#include <igraph/igraph.h>

using Edge = std::pair<int, int>;

struct EdgeList {
    int vertexCount = 0;
    int root = 0;  // where the searches start
    std::vector<Edge> edges;
    std::vector<int> flat;               // edges[k] at flat[2k] and flat[2k + 1]
    std::vector<Edge> bothWays;          // every edge as two directed ones
    std::vector<igraph_integer_t> wide;  // flat in igraph's integers
};

// Each case is named by its vertex count and its shape.
enum Shape {
    randomShape,          // average degree 8
    pathShape,            // through every vertex
    starShape,            // vertex 0 joined to every other
    drawnShape,           // 4 edges a vertex drawn at random, loops and repeats kept
    kroneckerShape,       // skewed degrees, distinct edges without loops
    kroneckerDrawnShape,  // the same draw with its loops and repeats
    gridShape,            // a square grid, like a road map
};

// Keeps each edge once, drops loops, and shuffles the order.
inline void makeDistinct(std::vector<Edge>& edges, std::mt19937_64& rng) {
    for (Edge& e : edges) {
        e = {std::min(e.first, e.second), std::max(e.first, e.second)};
    }
    edges.erase(std::remove_if(edges.begin(), edges.end(),
                               [](const Edge& e) { return e.first == e.second; }),
                edges.end());
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    std::shuffle(edges.begin(), edges.end(), rng);
}

// Four edges a vertex, each end drawn uniformly at random.
inline std::vector<Edge> drawUniform(int vertexCount, std::mt19937_64& rng) {
    std::uniform_int_distribution<int> vertex(0, vertexCount - 1);
    std::vector<Edge> edges;
    for (long e = 0; e < 4L * vertexCount; e++) {
        const int a = vertex(rng);
        edges.emplace_back(a, vertex(rng));
    }
    return edges;
}

// The Kronecker graph of the Graph500 benchmark, edge factor 16: each edge
// picks one quadrant of the adjacency matrix at every level, with the
// initiator probabilities A = 0.57, B = 0.19, C = 0.19 and D = 0.05, and the
// vertex labels are then permuted at random. Edges are drawn independently,
// so they come in random order already.
inline std::vector<Edge> drawKronecker(int vertexCount, std::mt19937_64& rng) {
    const double a = 0.57;
    const double b = 0.19;
    const double c = 0.19;
    const long edgeFactor = 16;
    int scale = 0;
    while ((1 << scale) < vertexCount) {
        scale++;
    }
    std::vector<int> label(vertexCount);
    std::iota(label.begin(), label.end(), 0);
    std::shuffle(label.begin(), label.end(), rng);
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<Edge> edges;
    edges.reserve(edgeFactor * vertexCount);
    for (long e = 0; e < edgeFactor * vertexCount; e++) {
        int i = 0;
        int j = 0;
        for (int level = 0; level < scale; level++) {
            const double u = unit(rng);
            const bool lowerHalf = u >= a + b;                               // C or D
            const bool rightHalf = (u >= a && u < a + b) || u >= a + b + c;  // B or D
            i |= static_cast<int>(lowerHalf) << level;
            j |= static_cast<int>(rightHalf) << level;
        }
        edges.emplace_back(label[i], label[j]);
    }
    return edges;
}

// A side × side grid, each vertex joined to its right and lower neighbours,
// the edges in random order.
inline std::vector<Edge> drawGrid(int vertexCount, std::mt19937_64& rng) {
    int side = 1;
    while ((side + 1) * (side + 1) <= vertexCount) {
        side++;
    }
    std::vector<Edge> edges;
    for (int row = 0; row < side; row++) {
        for (int column = 0; column < side; column++) {
            const int v = row * side + column;
            if (column + 1 < side) {
                edges.emplace_back(v, v + 1);
            }
            if (row + 1 < side) {
                edges.emplace_back(v, v + side);
            }
        }
    }
    std::shuffle(edges.begin(), edges.end(), rng);
    return edges;
}

// The vertex with the most distinct neighbours, the first of them on a tie.
inline int busiestVertex(const EdgeList& list) {
    std::vector<Edge> distinct = list.edges;
    std::mt19937_64 rng(1);
    makeDistinct(distinct, rng);
    std::vector<int> degree(list.vertexCount, 0);
    for (const auto& [a, b] : distinct) {
        degree[a]++;
        degree[b]++;
    }
    return static_cast<int>(std::max_element(degree.begin(), degree.end()) - degree.begin());
}

// Made once per shape and size, always from the same seed.
inline const EdgeList& edgeList(Shape shape, int vertexCount) {
    static std::map<std::pair<Shape, int>, EdgeList> made;
    EdgeList& list = made[{shape, vertexCount}];
    if (!list.edges.empty()) {
        return list;
    }
    list.vertexCount = vertexCount;
    std::mt19937_64 rng(20261220);
    switch (shape) {
    case pathShape:
        for (int v = 1; v < vertexCount; v++) {
            list.edges.emplace_back(v - 1, v);
        }
        break;
    case starShape:
        for (int v = 1; v < vertexCount; v++) {
            list.edges.emplace_back(0, v);
        }
        break;
    case drawnShape:
        list.edges = drawUniform(vertexCount, rng);
        break;
    case randomShape:
        list.edges = drawUniform(vertexCount, rng);
        makeDistinct(list.edges, rng);
        break;
    case kroneckerShape:
        list.edges = drawKronecker(vertexCount, rng);
        makeDistinct(list.edges, rng);
        break;
    case kroneckerDrawnShape:
        list.edges = drawKronecker(vertexCount, rng);
        break;
    case gridShape:
        list.edges = drawGrid(vertexCount, rng);
        break;
    }
    if (shape == kroneckerShape || shape == kroneckerDrawnShape) {
        list.root = busiestVertex(list);
    }
    list.flat.reserve(2 * list.edges.size());
    list.bothWays.reserve(2 * list.edges.size());
    for (const auto& [a, b] : list.edges) {
        list.flat.insert(list.flat.end(), {a, b});
        list.bothWays.insert(list.bothWays.end(), {{a, b}, {b, a}});
    }
    list.wide.assign(list.flat.begin(), list.flat.end());
    return list;
}
