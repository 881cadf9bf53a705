// Inserting an edge, refusing a repeat and asking a degree cost the same
// however many neighbours a vertex has. The behaviour would be the same if
// they walked whole lists, so these cases catch that by time alone: each takes
// a fraction of a second, walked in full it would take hours, far past the
// timeout that tests/CMakeLists.txt gives this test.
#include "../main.cpp"

#include <gtest/gtest.h>

#include <vector>

#include "../bench/quiet_console.h"

namespace {

const int leaves = 1000000;

// Hub 0 joined to every vertex from 1 to leaves, its degree asked after each
// edge. Where an addAdj came first, every edge is looked up in the hub's own
// list, which only its index answers in time; else the leaf's list answers.
void buildStar(Graph& g) {
    for (int v = 1; v <= leaves; v++) {
        g.addEdge(0, v);
        ASSERT_EQ(g.degree(0), v);
    }
}

TEST(Cost, StarBuiltEdgeByEdgeAskingTheHubsDegreeEachTime) {
    Graph g(leaves + 1);
    buildStar(g);
    g.addAdj(0, leaves / 2);
    EXPECT_EQ(g.degree(0), leaves);
    EXPECT_EQ(g.edgeCount(), leaves);
}

TEST(Cost, StarBuiltEdgeByEdgeAfterAnAddAdj) {
    Graph g(leaves + 2);
    g.addAdj(leaves + 1, 1);
    buildStar(g);
    EXPECT_EQ(g.degree(0), leaves);
    EXPECT_EQ(g.edgeCount(), leaves);
}

// Two hubs of a million leaves each, joined, then the edge between them given
// again and again: both lists are long, so only an index tells that they hold
// it, while the lists mirror each other and once an addAdj has ended that.
TEST(Cost, RepeatsBetweenTwoHubsAreRefusedByAnIndex) {
    const int repeats = 100000;
    Graph g(2 * leaves + 2);
    for (int v = 2; v < 2 * leaves + 2; v++) {
        g.addEdge(v % 2, v);
    }
    // The lines of the repeats are thrown away.
    const QuietConsole quiet;
    for (const bool mirrored : {true, false}) {
        if (!mirrored) {
            g.addAdj(2, 3);
        }
        g.addEdge(0, 1);
        for (int k = 0; k < repeats; k++) {
            g.addEdge(k % 2, 1 - k % 2);
        }
        EXPECT_EQ(g.degree(0), leaves + 1);
        EXPECT_EQ(g.degree(1), leaves + 1);
        EXPECT_EQ(g.edgeCount(), 2 * leaves + 1);
    }
}

TEST(Cost, StarBuiltInBulk) {
    std::vector<int> edges;
    for (int v = 1; v <= leaves; v++) {
        edges.insert(edges.end(), {v, 0});
    }
    const Graph g(leaves + 1, leaves, edges.data());
    EXPECT_EQ(g.degree(0), leaves);
    EXPECT_EQ(g.edgeCount(), leaves);
}

}  // namespace
