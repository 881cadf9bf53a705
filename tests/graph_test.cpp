#include "../main.cpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <numeric>
#include <random>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "capture.h"
#include "lists.h"

namespace {

std::string listing(const Graph& g) {
    ConsoleCapture console;
    g.printAdj();
    return console.takeOutput();
}

static_assert(!std::is_copy_constructible_v<Graph> && !std::is_copy_assignable_v<Graph>,
              "a copied graph would release its cells twice");

// Code that holds a const graph must not be able to relink its cells.
static_assert(std::is_same_v<decltype(std::declval<const Graph&>().getAdjVertices(0)), const Node*>,
              "a const graph hands out const cells");
static_assert(std::is_same_v<decltype(std::declval<Graph&>().getAdjVertices(0)), Node*>,
              "a graph hands out its cells");
static_assert(std::is_constructible_v<Paths, const Graph*, int>, "a search reads a const graph");

// A graph of 9 vertices with the edges 0-1 and 1-2 already in place.
class SmallGraph : public ::testing::Test {
protected:
    Graph g{9};

    void SetUp() override {
        g.addEdge(0, 1);
        g.addEdge(1, 2);
    }
};

// Vertex 0 joined, in a shuffled order, to the vertices 1 .. hubDegree, more
// than a list holds before it gets an index; vertex hubDegree + 1 is alone.
const int hubDegree = 2 * indexThreshold + 5;

class HubGraph : public ::testing::Test {
protected:
    Graph g{hubDegree + 2};
    std::vector<int> order;  // in which the hub's neighbours were added

    void SetUp() override {
        order.resize(hubDegree);
        std::iota(order.begin(), order.end(), 1);
        std::mt19937 rng(5);
        std::shuffle(order.begin(), order.end(), rng);
        for (int v : order) {
            g.addEdge(0, v);
        }
    }
};

struct RejectedCall {
    bool edge;  // addEdge, or else addAdj
    int va;
    int vb;
    const char* message;

    friend std::ostream& operator<<(std::ostream& os, const RejectedCall& call) {
        return os << (call.edge ? "addEdge(" : "addAdj(") << call.va << ", " << call.vb << ")";
    }
};

// A refused call writes its line and changes nothing.
void expectRefused(Graph& g, const RejectedCall& call) {
    const std::string before = listing(g);
    const int edgesBefore = g.edgeCount();
    ConsoleCapture console;
    if (call.edge) {
        g.addEdge(call.va, call.vb);
    } else {
        EXPECT_FALSE(g.addAdj(call.va, call.vb));
    }
    EXPECT_EQ(console.takeOutput(), call.message);
    EXPECT_EQ(listing(g), before);
    EXPECT_EQ(g.edgeCount(), edgesBefore);
}

class RejectedCallTest : public SmallGraph, public ::testing::WithParamInterface<RejectedCall> {};

TEST_P(RejectedCallTest, WritesOneLineAndChangesNothing) { expectRefused(g, GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Graph, RejectedCallTest,
    ::testing::Values(
        RejectedCall{true, 3, 3, "AddEdge: edge 3, 3is a self-referencing loop. Abort.\n"},
        RejectedCall{true, -1, 2, "AddEdge: edge -1, 2is out of bounds 0, 8. Abort.\n"},
        RejectedCall{true, 2, 9, "AddEdge: edge 2, 9is out of bounds 0, 8. Abort.\n"},
        RejectedCall{true, 9, 9, "AddEdge: edge 9, 9is out of bounds 0, 8. Abort.\n"},
        RejectedCall{true, INT_MIN, INT_MAX,
                     "AddEdge: edge -2147483648, 2147483647is out of bounds 0, 8. Abort.\n"},
        RejectedCall{true, 1, 0,
                     "addAdj(): duplicate adjacency 0 already exists for 1. Ignorning add for 0\n"
                     "addAdj(): duplicate adjacency 1 already exists for 0. Ignorning add for 1\n"},
        RejectedCall{false, 4, 4, "addAdj: adjacency 4, 4is a self-referencing loop. Abort.\n"},
        RejectedCall{false, 8, -3, "addAdj: adjacency 8, -3is out of bounds 0, 8. Abort.\n"},
        RejectedCall{false, 9, 9, "addAdj: adjacency 9, 9is out of bounds 0, 8. Abort.\n"},
        RejectedCall{
            false, 2, 1,
            "addAdj(): duplicate adjacency 1 already exists for 2. Ignorning add for 1\n"}));

class HubRejectedCallTest : public HubGraph, public ::testing::WithParamInterface<RejectedCall> {};

TEST_P(HubRejectedCallTest, WritesOneLineAndChangesNothing) { expectRefused(g, GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Graph, HubRejectedCallTest,
    ::testing::Values(
        RejectedCall{true, 0, 1,
                     "addAdj(): duplicate adjacency 1 already exists for 0. Ignorning add for 1\n"
                     "addAdj(): duplicate adjacency 0 already exists for 1. Ignorning add for 0\n"},
        RejectedCall{true, 2, 0,
                     "addAdj(): duplicate adjacency 0 already exists for 2. Ignorning add for 0\n"
                     "addAdj(): duplicate adjacency 2 already exists for 0. Ignorning add for 2\n"},
        RejectedCall{false, 0, 2,
                     "addAdj(): duplicate adjacency 2 already exists for 0. Ignorning add for 2\n"},
        RejectedCall{false, 0, 0, "addAdj: adjacency 0, 0is a self-referencing loop. Abort.\n"}));

TEST_F(HubGraph, KeepsInsertionOrderAndCounts) {
    EXPECT_EQ(listOf(g, 0), order);
    EXPECT_EQ(g.degree(0), hubDegree);
    EXPECT_EQ(g.degree(order.back()), 1);
    EXPECT_EQ(g.edgeCount(), hubDegree);
}

TEST_F(HubGraph, AddAdjInsertsOneDirectionOnly) {
    const int alone = hubDegree + 1;
    EXPECT_TRUE(g.addAdj(0, alone));
    std::vector<int> expected = order;
    expected.push_back(alone);
    EXPECT_EQ(listOf(g, 0), expected);
    EXPECT_EQ(listOf(g, alone), std::vector<int>{});

    ConsoleCapture console;
    g.addEdge(alone, 0);
    EXPECT_EQ(console.takeOutput(), "addAdj(): duplicate adjacency " + std::to_string(alone) +
                                        " already exists for 0. Ignorning add for " +
                                        std::to_string(alone) + "\n");
    EXPECT_EQ(listOf(g, alone), std::vector<int>{0});
    EXPECT_EQ(g.edgeCount(), hubDegree + 1);
}

TEST_F(SmallGraph, EdgeGoesIntoBothListsInInsertionOrder) {
    const Node* head = g.getAdjVertices(1);
    ConsoleCapture console;
    g.addEdge(1, 5);
    g.addEdge(3, 1);
    EXPECT_EQ(console.takeOutput(), "");
    EXPECT_EQ(listOf(g, 1), (std::vector<int>{0, 2, 5, 3}));
    EXPECT_EQ(listOf(g, 5), (std::vector<int>{1}));
    EXPECT_EQ(listOf(g, 3), (std::vector<int>{1}));
    EXPECT_EQ(g.getAdjVertices(1), head) << "appending must not move the cells already there";
    EXPECT_EQ(g.edgeCount(), 4);
    EXPECT_EQ(g.degree(1), 4);
    EXPECT_EQ(g.degree(7), 0);
}

TEST_F(SmallGraph, AddAdjInsertsOneDirectionOnly) {
    EXPECT_TRUE(g.addAdj(2, 5));
    EXPECT_EQ(listOf(g, 2), (std::vector<int>{1, 5}));
    EXPECT_EQ(listOf(g, 5), std::vector<int>{});
    EXPECT_EQ(g.edgeCount(), 2);
}

TEST_F(SmallGraph, EdgeHalfPresentIsCompletedAndCounted) {
    g.addAdj(2, 5);
    ConsoleCapture console;
    g.addEdge(2, 5);
    EXPECT_EQ(console.takeOutput(),
              "addAdj(): duplicate adjacency 5 already exists for 2. Ignorning add for 5\n");
    EXPECT_EQ(listOf(g, 2), (std::vector<int>{1, 5}));
    EXPECT_EQ(listOf(g, 5), (std::vector<int>{2}));
    EXPECT_EQ(g.edgeCount(), 3);
}

TEST_F(SmallGraph, PrintsEveryVertexWithItsList) {
    EXPECT_EQ(listing(g),
              "\nAdjacencies: All Vertices and their respective adj lists:\n"
              "0: 1, \n1: 0, 2, \n2: 1, \n3: \n4: \n5: \n6: \n7: \n8: \n");
}

TEST(Graph, PrintsAGraphWithoutEdges) {
    Graph g(9);
    EXPECT_EQ(listing(g),
              "\nAdjacencies: All Vertices and their respective adj lists:\n"
              "0: \n1: \n2: \n3: \n4: \n5: \n6: \n7: \n8: \n");
}

TEST_F(SmallGraph, LookupsOutOfRangeAreReported) {
    ConsoleCapture console;
    EXPECT_EQ(g.getAdjVertices(9), nullptr);
    EXPECT_EQ(g.getAdjVertices(-1), nullptr);
    EXPECT_EQ(g.degree(9), 0);
    EXPECT_EQ(console.takeOutput(),
              "getAdjVertices: vertex 9is out of bounds 0, 8. Abort.\n"
              "getAdjVertices: vertex -1is out of bounds 0, 8. Abort.\n"
              "degree: vertex 9is out of bounds 0, 8. Abort.\n");
    EXPECT_EQ(g.getAdjVertices(7), nullptr);
    EXPECT_EQ(console.takeOutput(), "") << "an empty list is no error";
}

class EmptyGraphTest : public ::testing::TestWithParam<int> {};

TEST_P(EmptyGraphTest, HasNoVertices) {
    Graph g(GetParam());
    EXPECT_EQ(g.vertexCount(), 0);
    ConsoleCapture console;
    g.addEdge(0, 0);
    EXPECT_EQ(g.getAdjVertices(0), nullptr);
    g.printAdj();
    EXPECT_EQ(console.takeOutput(),
              "AddEdge: edge 0, 0is out of bounds 0, -1. Abort.\n"
              "getAdjVertices: vertex 0is out of bounds 0, -1. Abort.\n"
              "\nAdjacencies: All Vertices and their respective adj lists:\n");
    EXPECT_EQ(g.edgeCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Graph, EmptyGraphTest, ::testing::Values(0, -1, INT_MIN));

}  // namespace
