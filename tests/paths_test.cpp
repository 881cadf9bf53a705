/*
 * Checks the search that Paths runs over a Graph: which vertices it reaches, from which neighbour
 * it enters them, and how it answers vertices or roots out of range. A test builds a graph from an
 * edge list, constructs Paths on it, which runs the search at once, then reads the two tables back
 * through hasPathTo and fromVertexOf. Console text is part of the expected behaviour, so a
 * ConsoleCapture must exist before the calls whose messages are compared.
 */
#include "../main.cpp"

#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "capture.h"

namespace {

static_assert(!std::is_copy_constructible_v<Paths> && !std::is_copy_assignable_v<Paths>,
              "a copied search would release its tables twice");

using Edges = std::vector<std::pair<int, int>>;

// The graph of the demonstration run, on 9 vertices.
const Edges demoEdges = {{0, 1}, {1, 3}, {1, 4}, {0, 2}, {2, 5}, {2, 6}};

// The cycle 0-1-3-2-0. The demonstration graph is a tree, on which every
// order of search leaves the same tree; here a depth-first search enters 2
// from 3, a breadth-first one from 0, and one that marks each vertex as soon
// as it is stacked enters 3 from 2.
const Edges squareEdges = {{0, 1}, {0, 2}, {1, 3}, {2, 3}};

void addEdges(Graph& g, const Edges& edges) {
    for (const auto& [va, vb] : edges) {
        g.addEdge(va, vb);
    }
}

// Google Test makes a new fixture object per test, so an edge added in one test does not leak into
// another. The edges touch vertices 0 to 6, which leaves 7 and 8 isolated.
class DemoGraph : public ::testing::Test {
protected:
    Graph g{9};

    void SetUp() override { addEdges(g, demoEdges); }
};

std::vector<bool> reached(const Paths& p, int vertexCount) {
    std::vector<bool> flags;
    flags.reserve(vertexCount);
    for (int v = 0; v < vertexCount; v++) {
        flags.push_back(p.hasPathTo(v));
    }
    return flags;
}

// An entry of -1 means that no edge led into the vertex: it is either the root or unreached, and
// the flags from reached() tell the two apart.
std::vector<int> enteredFrom(const Paths& p, int vertexCount) {
    std::vector<int> from;
    from.reserve(vertexCount);
    for (int v = 0; v < vertexCount; v++) {
        from.push_back(p.fromVertexOf(v));
    }
    return from;
}

// A search over a graph of as many vertices as the tables have entries.
struct Search {
    // Printing compares this address with that of demoEdges, so it must point to one of the two
    // shared lists; a copy would be labelled "square".
    const Edges* edges;
    int root;
    std::vector<bool> reached;
    std::vector<int> fromVertex;

    friend std::ostream& operator<<(std::ostream& os, const Search& search) {
        return os << (search.edges == &demoEdges ? "demo" : "square") << " graph, root "
                  << search.root;
    }
};

class SearchTest : public ::testing::TestWithParam<Search> {};

TEST_P(SearchTest, FollowsTheListsDepthFirst) {
    const Search& expected = GetParam();
    const int vertexCount = static_cast<int>(expected.reached.size());
    Graph g(vertexCount);
    addEdges(g, *expected.edges);
    ConsoleCapture console;
    Paths p(&g, expected.root);
    EXPECT_EQ(reached(p, vertexCount), expected.reached);
    EXPECT_EQ(enteredFrom(p, vertexCount), expected.fromVertex);
    EXPECT_EQ(p.rootVertex(), expected.root);
    EXPECT_EQ(console.takeOutput(), "");
}

// Root 6 turns the edges on its way around: the search goes 6, 2, 0, 1, so 2 is entered from 6, 0
// from 2 and 1 from 0. Root 7 has no edges and reaches itself alone.
INSTANTIATE_TEST_SUITE_P(
    Paths, SearchTest,
    ::testing::Values(
        Search{&demoEdges, 4, {1, 1, 1, 1, 1, 1, 1, 0, 0}, {1, 4, 0, 1, -1, 2, 2, -1, -1}},
        Search{&demoEdges, 0, {1, 1, 1, 1, 1, 1, 1, 0, 0}, {-1, 0, 0, 1, 1, 2, 2, -1, -1}},
        Search{&demoEdges, 6, {1, 1, 1, 1, 1, 1, 1, 0, 0}, {2, 0, 6, 1, 1, 2, -1, -1, -1}},
        Search{&demoEdges, 7, {0, 0, 0, 0, 0, 0, 0, 1, 0}, {-1, -1, -1, -1, -1, -1, -1, -1, -1}},
        Search{&squareEdges, 0, {1, 1, 1, 1}, {-1, 0, 3, 1}}));

// TestWithParam is itself derived from Test, so joining it to DemoGraph would give two Test bases;
// WithParamInterface adds just the parameter.
class BadRootTest : public DemoGraph, public ::testing::WithParamInterface<int> {};

TEST_P(BadRootTest, IsReportedAndThrown) {
    const int root = GetParam();
    ConsoleCapture console;
    try {
        Paths p(&g, root);
        FAIL() << "no exception for root " << root;
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "DepthFirstPaths constructor: root vertex is out of range. Abort.");
    }
    EXPECT_EQ(console.takeOutput(), "DepthFirstPaths constructor: vertex " + std::to_string(root) +
                                        "is out of bounds 0, 8. Abort.\n");
}

INSTANTIATE_TEST_SUITE_P(Paths, BadRootTest, ::testing::Values(9, -1, INT_MIN, INT_MAX));

TEST(Paths, NoRootIsValidInAGraphWithoutVertices) {
    Graph g(0);
    ConsoleCapture console;
    EXPECT_THROW(Paths p(&g, 0), std::invalid_argument);
    EXPECT_EQ(console.takeOutput(),
              "DepthFirstPaths constructor: vertex 0is out of bounds 0, -1. Abort.\n");
}

TEST_F(DemoGraph, QueriesOutOfRangeAreReported) {
    Paths p(&g, 4);
    ConsoleCapture console;
    EXPECT_FALSE(p.hasPathTo(9));
    EXPECT_FALSE(p.hasPathTo(-1));
    // A start vertex out of range is reported without throwing, and the table comparison at the
    // end shows that the finished search is left as it was.
    p.dfs(&g, 9);
    // Unlike hasPathTo, fromVertexOf gives -1 for a bad vertex without writing a message, hence
    // three expected lines for five calls.
    EXPECT_EQ(p.fromVertexOf(9), -1);
    EXPECT_EQ(p.fromVertexOf(INT_MIN), -1);
    EXPECT_EQ(console.takeOutput(),
              "hasPathTo(): vertex 9is out of bounds 0, 8. Abort.\n"
              "hasPathTo(): vertex -1is out of bounds 0, 8. Abort.\n"
              "dfs(): vertex 9is out of bounds 0, 8. Abort.\n");
    EXPECT_EQ(enteredFrom(p, 9), (std::vector<int>{1, 4, 0, 1, -1, 2, 2, -1, -1}));
}

TEST_F(DemoGraph, FurtherStepWalksAVisitedVertexAgain) {
    Paths p(&g, 4);
    // The edge is added after the constructor's search has visited 6, so 7 can be found only if
    // dfs reads the list of 6 again.
    g.addEdge(6, 7);
    p.dfs(&g, 6);
    EXPECT_TRUE(p.hasPathTo(7));
    EXPECT_EQ(p.fromVertexOf(7), 6);
    EXPECT_FALSE(p.hasPathTo(8));
    EXPECT_EQ(p.fromVertexOf(6), 2) << "the vertex a step starts from keeps its tree edge";
}

TEST_F(DemoGraph, StepOverALargerGraphReportsVerticesItCannotHold) {
    Paths p(&g, 7);
    Graph larger(12);
    // The tables of p were sized for 9 vertices. Neighbour 11 does not fit and is reported, while
    // 8, the last valid index, must still be entered after it.
    larger.addEdge(7, 11);
    larger.addEdge(7, 8);
    ConsoleCapture console;
    p.dfs(&larger, 7);
    EXPECT_EQ(console.takeOutput(), "dfs(): vertex 11is out of bounds 0, 8. Abort.\n");
    EXPECT_TRUE(p.hasPathTo(8));
    EXPECT_EQ(p.fromVertexOf(8), 7);
}

// A recursive search would need one call frame per vertex here.
TEST(Paths, SearchesAPathOfTwoMillionVertices) {
    const int length = 2000000;
    Graph g(length);
    for (int v = 1; v < length; v++) {
        g.addEdge(v - 1, v);
    }
    Paths fromStart(&g, 0);
    Paths fromMiddle(&g, length / 2);
    for (int v = 0; v < length; v++) {
        ASSERT_TRUE(fromStart.hasPathTo(v)) << v;
        // For the root, v - 1 is -1, the same value that marks a vertex without a tree edge, so
        // vertex 0 needs no special case.
        ASSERT_EQ(fromStart.fromVertexOf(v), v - 1) << v;
        // From the middle the search runs both ways: 999999 is entered from 1000000, and 1000001
        // from 1000000 as well.
        ASSERT_EQ(fromMiddle.fromVertexOf(v),
                  v < length / 2 ? v + 1 : (v == length / 2 ? -1 : v - 1))
            << v;
    }
}

}  // namespace
