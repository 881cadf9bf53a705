// Inserting an edge and asking a degree cost the same however many neighbours
// a vertex has. The behaviour would be the same if they walked whole lists,
// so these cases catch that by time alone: a star of a million leaves takes
// a fraction of a second, walked in full it would take hours, far past the
// timeout that tests/CMakeLists.txt gives this test.
#include "../main.cpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

const int leaves = 1000000;

TEST(Cost, StarBuiltEdgeByEdgeAskingTheHubsDegreeEachTime) {
    Graph g(leaves + 1);
    for (int v = 1; v <= leaves; v++) {
        g.addEdge(0, v);
        ASSERT_EQ(g.degree(0), v);
    }
    g.addAdj(0, leaves / 2);
    EXPECT_EQ(g.degree(0), leaves);
    EXPECT_EQ(g.edgeCount(), leaves);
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
