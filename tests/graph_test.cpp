#include "../main.cpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <iterator>
#include <numeric>
#include <random>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "capture.h"
#include "lists.h"

// The tests look into the program's inner rooms.
using namespace kelvoq;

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
        g.addAdj(call.va, call.vb);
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
    g.addAdj(0, alone);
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
    ConsoleCapture console;
    g.addEdge(1, 5);
    g.addEdge(3, 1);
    EXPECT_EQ(console.takeOutput(), "");
    EXPECT_EQ(listOf(g, 1), (std::vector<int>{0, 2, 5, 3}));
    EXPECT_EQ(listOf(g, 5), (std::vector<int>{1}));
    EXPECT_EQ(listOf(g, 3), (std::vector<int>{1}));
    EXPECT_EQ(g.edgeCount(), 4);
    EXPECT_EQ(g.degree(1), 4);
    EXPECT_EQ(g.degree(7), 0);
}

TEST_F(SmallGraph, AddAdjInsertsOneDirectionOnly) {
    g.addAdj(2, 5);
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

// Ids spread over the index's groups, at a fixed seed.
std::vector<int> spreadIds(std::size_t count) {
    std::vector<int> ids(count);
    std::iota(ids.begin(), ids.end(), 0);
    std::mt19937 rng(3);
    for (int& id : ids) {
        id = id * 7919 + static_cast<int>(rng() % 7919);
    }
    return ids;
}

// Whether the index holds id: it has a table, and the slot that a lookup
// gives holds id.
bool holdsId(NeighbourIndex& index, int id) {
    return index.capacity() > 0 && *index.slotOf(id) == id;
}

void expectIndexHolds(NeighbourIndex& index, const std::vector<int>& ids, int absent) {
    for (int id : ids) {
        EXPECT_TRUE(holdsId(index, id)) << id;
    }
    EXPECT_FALSE(holdsId(index, absent)) << absent;
}

// The first count ids from first up whose search begins in the given group
// of a table of 1 << groupBits groups.
std::vector<int> idsHomedIn(std::size_t group, int groupBits, std::size_t count, int first = 0) {
    std::vector<int> ids;
    for (int id = first; ids.size() < count; id++) {
        if (NeighbourHash::homeGroup(id, groupBits) == group) {
            ids.push_back(id);
        }
    }
    return ids;
}

// An index has no table until its first reserve, and none again once it is
// released, which forgets its ids.
TEST(NeighbourIndex, AnEmptyIndexHasNoTableUntilItsFirstReserve) {
    NeighbourIndex index;
    EXPECT_FALSE(index.hasTable());
    EXPECT_EQ(index.capacity(), 0U);
    EXPECT_TRUE(index.reserve(1));
    EXPECT_TRUE(index.hasTable());
    EXPECT_GT(index.capacity(), 0U);
    EXPECT_EQ(index.size(), 0);
    for (int id : {0, 1, INT_MAX}) {
        EXPECT_FALSE(holdsId(index, id)) << id;
    }
    index.insert(1);
    index.release();
    EXPECT_FALSE(index.hasTable());
    EXPECT_EQ(index.capacity(), 0U);
    EXPECT_EQ(index.size(), 0);
    EXPECT_TRUE(index.reserve(1));
    EXPECT_FALSE(holdsId(index, 1));
}

// A table of two groups; twenty ids begin their search in the last, so that
// four must wrap to the first, beside two that begin there. Then the table
// grows, and the ids that had wrapped must move with the others.
TEST(NeighbourIndex, SearchesWrapPastTheLastGroupAndSurviveGrowth) {
    const int groupBits = 1;
    std::vector<int> ids = idsHomedIn(1, groupBits, 21);
    const int absent = ids.back();
    ids.pop_back();
    const std::vector<int> first = idsHomedIn(0, groupBits, 2);
    ids.insert(ids.end(), first.begin(), first.end());

    NeighbourIndex index;
    index.reserve(static_cast<int>(ids.size()));
    ASSERT_EQ(index.capacity(), 2 * static_cast<std::size_t>(slotsPerGroup) * 7 / 8);
    for (int id : ids) {
        index.insertAt(index.slotOf(id), id);
    }
    expectIndexHolds(index, ids, absent);

    for (int id : idsHomedIn(1, groupBits, 8, absent + 1)) {
        index.reserve(static_cast<int>(ids.size()) + 1);
        index.insertAt(index.slotOf(id), id);
        ids.push_back(id);
    }
    ASSERT_GT(index.capacity(), 2 * static_cast<std::size_t>(slotsPerGroup))
        << "the table was meant to grow";
    expectIndexHolds(index, ids, absent);
    EXPECT_EQ(index.size(), static_cast<int>(ids.size()));
}

// A full group sends the search on to the next: seventeen ids that begin in
// one group, and a search for an absent one that begins there too.
TEST(NeighbourIndex, SearchesPastAFullGroup) {
    const int groupBits = 3;
    std::vector<int> ids = idsHomedIn(5, groupBits, slotsPerGroup + 2);
    const int absent = ids.back();
    ids.pop_back();
    NeighbourIndex index;
    index.reserve(static_cast<int>(ids.size()) * 4);
    ASSERT_EQ(index.capacity(), 8 * static_cast<std::size_t>(slotsPerGroup) * 7 / 8);
    for (int id : ids) {
        index.insertAt(index.slotOf(id), id);
    }
    expectIndexHolds(index, ids, absent);
    EXPECT_EQ(*index.slotOf(absent), emptySlot);
}

// Where a slot lies in its group, and the first slot of that group: the
// table is aligned to lines, and a group is one line.
int placeInGroup(const int* slot) {
    return static_cast<int>(reinterpret_cast<std::uintptr_t>(slot) % cacheLineBytes / sizeof(int));
}

const int* groupOf(const int* slot) { return slot - placeInGroup(slot); }

// An id goes into the slot of its last four bits in its home group, the
// hint, where that is empty: the ids of one group, in reverse, so that none
// finds its hint as the group's first empty slot by chance. Past a full
// group, an id goes into the first empty slot of the group after it.
TEST(NeighbourIndex, AnIdTakesItsHintThenTheGroupAfter) {
    const int groupBits = 3;
    std::vector<int> ids = idsHomedIn(5, groupBits, slotsPerGroup + 1);
    const int pastFullGroup = ids.back();
    ids.pop_back();
    std::reverse(ids.begin(), ids.end());
    NeighbourIndex index;
    index.reserve(4 * slotsPerGroup);
    ASSERT_EQ(index.tableBytes(), (std::size_t{1} << groupBits) * cacheLineBytes);
    const int* homeGroup = groupOf(index.slotOf(ids.front()));
    for (int id : ids) {
        int* slot = index.slotOf(id);
        EXPECT_EQ(groupOf(slot), homeGroup) << id;
        EXPECT_EQ(placeInGroup(slot), id % slotsPerGroup) << id;
        index.insertAt(slot, id);
    }
    const int* slot = index.slotOf(pastFullGroup);
    EXPECT_EQ(groupOf(slot), homeGroup + slotsPerGroup) << "not the group after the full one";
    EXPECT_EQ(placeInGroup(slot), 0);
}

// The slot that a lookup gives an absent id is where it goes; a held id's is
// the slot that holds it. A reserve that takes a new table says so, since
// the slots found before it have moved.
TEST(NeighbourIndex, KeepsTheSlotALookupFound) {
    NeighbourIndex index;
    EXPECT_TRUE(index.reserve(1));
    EXPECT_FALSE(index.reserve(static_cast<int>(index.capacity())));
    int* slot = index.slotOf(42);
    EXPECT_EQ(*slot, emptySlot);
    index.insertAt(slot, 42);
    EXPECT_EQ(index.slotOf(42), slot);
    EXPECT_TRUE(index.reserve(static_cast<int>(index.capacity()) + 1));
    EXPECT_TRUE(holdsId(index, 42));
}

// Growing one id at a time, as a list does, the set keeps every id through
// each growth, and its table holds not much more room than its ids need:
// ids spread over the groups, and ids in order, which take the slots of
// their groups one after another and fill them.
TEST(NeighbourIndex, HoldsEveryIdAsItGrows) {
    std::vector<int> inOrder(5000);
    std::iota(inOrder.begin(), inOrder.end(), 0);
    for (const std::vector<int>& ids : {spreadIds(5000), inOrder}) {
        NeighbourIndex index;
        for (std::size_t k = 0; k < ids.size(); k++) {
            index.reserve(static_cast<int>(k) + 1);
            ASSERT_GE(index.capacity(), k + 1);
            ASSERT_LE(index.capacity(), 2 * (k + 1) + 2 * static_cast<std::size_t>(slotsPerGroup))
                << "a table larger than it needs";
            int* slot = index.slotOf(ids[k]);
            ASSERT_EQ(*slot, emptySlot) << ids[k];
            index.insertAt(slot, ids[k]);
        }
        expectIndexHolds(index, ids, 1 << 30);
    }
}

// How many ids the indexes of g's long lists hold, in all.
std::size_t indexedIds(const Graph& g) { return g.memoryUse().indexIds / sizeof(int); }

// The bytes of the smallest table, of two groups or more, that holds idCount
// ids with no more than seven eighths of its slots filled.
std::size_t smallestTableFor(std::size_t idCount) {
    std::size_t groups = 2;
    while (8 * idCount > 7 * groups * slotsPerGroup) {
        groups *= 2;
    }
    return groups * cacheLineBytes;
}

// A graph whose only index grows: hub 0 gains leaves edge by edge, after
// addAdj has ended the mirroring, or while the lists mirror, once the edge
// between hub 0 and hub 1, both long, has given hub 0's list an index. Each
// index the graph holds is never fuller than seven eighths, and its table is
// the smallest that holds its ids and the one that may follow.
TEST(Index, TakesTheSmallestTableAndNeverFillsPastSevenEighths) {
    const int hubLeaves = 100;
    const int grownLeaves = 40 * slotsPerGroup;
    for (const bool mirrored : {true, false}) {
        SCOPED_TRACE(mirrored ? "while the lists mirror" : "after an addAdj");
        Graph g(2 + 2 * hubLeaves + grownLeaves + 1);
        const int spare = g.vertexCount() - 1;
        if (mirrored) {
            for (int leaf = 2; leaf < 2 + 2 * hubLeaves; leaf++) {
                g.addEdge(leaf < 2 + hubLeaves ? 0 : 1, leaf);
            }
            g.addEdge(0, 1);
        } else {
            g.addAdj(spare, 1);
        }
        for (int leaf = 2 + 2 * hubLeaves; leaf < spare; leaf++) {
            g.addEdge(0, leaf);
            const MemoryUse use = g.memoryUse();
            if (use.indexTables == 0) {
                continue;
            }
            ASSERT_LE(8 * use.indexIds, 7 * use.indexTables) << "at degree " << g.degree(0);
            ASSERT_LE(use.indexTables, smallestTableFor(indexedIds(g) + 1))
                << "at degree " << g.degree(0);
        }
        EXPECT_GT(g.memoryUse().indexTables, 0U);
    }
}

// While the lists mirror each other, an edge between two long lists is looked
// up in the index of one end only, which keeps it: of a hub's edges, about
// half, whatever the ids of its neighbours. Hubs 0 to hubs - 1 have leaves of
// their own, with higher ids, then are joined to each other, so that each
// hub's list has an index that holds the edges its hub keeps.
TEST(Index, EachHubKeepsAboutHalfOfItsEdgesWhileTheListsMirror) {
    const int hubs = 8;
    const int leavesEach = 200;
    Graph g(hubs + hubs * leavesEach);
    for (int leaf = hubs; leaf < g.vertexCount(); leaf++) {
        g.addEdge((leaf - hubs) / leavesEach, leaf);
    }
    for (int va = 0; va < hubs; va++) {
        for (int vb = va + 1; vb < hubs; vb++) {
            g.addEdge(va, vb);
        }
    }
    const auto allLeaves = static_cast<std::size_t>(hubs) * leavesEach;
    EXPECT_GE(indexedIds(g), 4 * allLeaves / 10);
    EXPECT_LE(indexedIds(g), 6 * allLeaves / 10 + static_cast<std::size_t>(hubs) * hubs);
}

// While the lists mirror each other, an edge goes into the index of the end
// that keeps it and no other, so the indexes hold no edge twice: a complete
// graph whose lists all turn long and get indexes, its edges in a shuffled
// order.
TEST(Index, NoEdgeIsInTwoIndexesWhileTheListsMirror) {
    const int vertices = 6 * indexThreshold;
    std::vector<std::pair<int, int>> edges;
    for (int va = 0; va < vertices; va++) {
        for (int vb = va + 1; vb < vertices; vb++) {
            edges.emplace_back(va, vb);
        }
    }
    std::shuffle(edges.begin(), edges.end(), std::mt19937(5));
    Graph g(vertices);
    for (const auto& [va, vb] : edges) {
        g.addEdge(va, vb);
    }
    EXPECT_GT(indexedIds(g), edges.size() / 2);
    EXPECT_LE(indexedIds(g), edges.size());
}

// The ids that differ only in their last bits, below slotsPerGroup, begin
// their searches in one group, which fills one cache line of a table aligned
// to lines: so a star, whose leaves come in order of their ids, misses once
// per group. Checked in tables of several sizes.
TEST(NeighbourHash, IdsThatDifferInTheirLastBitsShareAGroup) {
    for (int groupBits : {1, 2, 5, 12, 20, 27}) {
        for (int group : {0, 1, 7, 300, INT_MAX / slotsPerGroup}) {
            std::set<std::size_t> groupsMet;
            for (int place = 0; place < slotsPerGroup; place++) {
                const std::size_t home =
                    NeighbourHash::homeGroup(slotsPerGroup * group + place, groupBits);
                ASSERT_LT(home, std::size_t{1} << groupBits);
                groupsMet.insert(home);
            }
            EXPECT_EQ(groupsMet.size(), 1U) << "group " << group << " in " << groupBits << " bits";
        }
    }
}

// The plain search of a group and the vector one, where the compiler offers
// it, mark the same slots: every slot that holds id or is empty, whatever the
// group holds, ids at both ends of the int's range among them.
TEST(GroupSearch, PlainAndVectorFormsAgree) {
    std::mt19937 rng(17);
    const int values[] = {0, 1, 2, emptySlot, INT_MAX, INT_MIN, 7, 8};
    int slots[slotsPerGroup];
    for (int round = 0; round < 20000; round++) {
        for (int& slot : slots) {
            slot = values[rng() % 8];
        }
        const int id = values[rng() % 8];
        unsigned expected = 0;
        for (int at = 0; at < slotsPerGroup; at++) {
            expected |= static_cast<unsigned>(slots[at] == id || slots[at] == emptySlot) << at;
        }
        ASSERT_EQ(holdingOrEmptyPlain(slots, id), expected) << "round " << round;
#if defined(KELVOQ_SSE2)
        alignas(cacheLineBytes) int aligned[slotsPerGroup];
        std::copy(std::begin(slots), std::end(slots), std::begin(aligned));
        ASSERT_EQ(holdingOrEmptyVector(aligned, id), expected) << "round " << round;
#endif
    }
}

// Whatever a group holds, the search stops at id or at the first empty slot.
TEST(GroupSearch, StopsAtTheIdOrTheFirstEmptySlot) {
    std::mt19937 rng(9);
    int slots[slotsPerGroup];
    for (int filled = 0; filled <= slotsPerGroup; filled++) {
        for (int round = 0; round < 50; round++) {
            for (int at = 0; at < slotsPerGroup; at++) {
                slots[at] = at < filled ? static_cast<int>(rng() % 40) : emptySlot;
            }
            for (int id = 0; id < 40; id++) {
                int expected = filled;
                for (int at = 0; at < filled; at++) {
                    if (slots[at] == id) {
                        expected = at;
                        break;
                    }
                }
                ASSERT_EQ(firstHoldingOrEmpty(slots, id), expected)
                    << filled << " filled, id " << id;
            }
        }
    }
}

// An int goes into its line whole wherever it meets the end of the line's
// buffer: after texts of every length around the buffer's and twice it, the
// widest ints come out as they are.
TEST(Output, IntsAreWholeWhereverTheyMeetTheBuffersEnd) {
    std::vector<int> lengths;
    for (int around : {0, OutputLine::bufferBytes, 2 * OutputLine::bufferBytes}) {
        for (int length = std::max(0, around - 14); length <= around + 2; length++) {
            lengths.push_back(length);
        }
    }
    for (const int length : lengths) {
        const std::string text(static_cast<std::size_t>(length), 'x');
        for (const int value : {INT_MIN, INT_MAX, -1, 0}) {
            ConsoleCapture console;
            OutputLine out(text.c_str());
            out << value << ", " << value;
            out.end();
            ASSERT_EQ(console.takeOutput(),
                      text + std::to_string(value) + ", " + std::to_string(value) + "\n")
                << "after " << length << " characters";
        }
    }
}

// An edge count stays at the largest int rather than overflow.
TEST(Graph, EdgeCountStopsAtTheLargestInt) {
    EXPECT_EQ(countedOnce(0), 1);
    EXPECT_EQ(countedOnce(INT_MAX - 1), INT_MAX);
    EXPECT_EQ(countedOnce(INT_MAX), INT_MAX);
}

// An edge array given to the bulk constructor, and what it must write.
struct BulkInput {
    const char* name;
    int vertexCount;
    int edgeCount;
    std::vector<int> edges;  // an empty vector stands for a null array
    const char* output;
    int edgesAdded;

    friend std::ostream& operator<<(std::ostream& os, const BulkInput& input) {
        return os << input.name;
    }
};

std::string bulkName(const ::testing::TestParamInfo<BulkInput>& info) { return info.param.name; }

class BulkTest : public ::testing::TestWithParam<BulkInput> {};

// The bulk graph has what Graph(N) and addEdge edge by edge give, and writes
// what they write; with no edges to read it reads none and writes nothing.
TEST_P(BulkTest, BuildsWhatAddEdgeBuilds) {
    const BulkInput& input = GetParam();
    const int* edges = input.edges.empty() ? nullptr : input.edges.data();
    ConsoleCapture console;
    const Graph bulk(input.vertexCount, input.edgeCount, edges);
    EXPECT_EQ(console.takeOutput(), input.output);
    EXPECT_EQ(bulk.edgeCount(), input.edgesAdded);

    Graph byEdge(input.vertexCount);
    const std::size_t edgeCount =
        edges != nullptr && input.edgeCount > 0 ? static_cast<std::size_t>(input.edgeCount) : 0;
    for (std::size_t k = 0; k < edgeCount; k++) {
        byEdge.addEdge(edges[2 * k], edges[2 * k + 1]);
    }
    EXPECT_EQ(console.takeOutput(), edgeCount > 0 ? input.output : "");
    EXPECT_EQ(bulk.vertexCount(), byEdge.vertexCount());
    EXPECT_EQ(bulk.edgeCount(), byEdge.edgeCount());
    for (int v = 0; v < byEdge.vertexCount(); v++) {
        EXPECT_EQ(listOf(bulk, v), listOf(byEdge, v)) << "vertex " << v;
    }
}

const BulkInput bulkInputs[] = {
    {"demonstration", 9, 6, {0, 1, 1, 3, 1, 4, 0, 2, 2, 5, 2, 6}, "", 6},
    {"refusals",
     9,
     7,
     {0, 1, 3, 3, 9, 2, 1, 0, 0, 1, 2, 1, INT_MIN, INT_MAX},
     "AddEdge: edge 3, 3is a self-referencing loop. Abort.\n"
     "AddEdge: edge 9, 2is out of bounds 0, 8. Abort.\n"
     "addAdj(): duplicate adjacency 0 already exists for 1. Ignorning add for 0\n"
     "addAdj(): duplicate adjacency 1 already exists for 0. Ignorning add for 1\n"
     "addAdj(): duplicate adjacency 1 already exists for 0. Ignorning add for 1\n"
     "addAdj(): duplicate adjacency 0 already exists for 1. Ignorning add for 0\n"
     "AddEdge: edge -2147483648, 2147483647is out of bounds 0, 8. Abort.\n",
     2},
    // Values past the count are not read: were they read, they would be refused.
    // Only a repeat, and nothing refused: the table's mark alone brings the lines.
    {"repeat_reversed",
     9,
     2,
     {0, 1, 1, 0},
     "addAdj(): duplicate adjacency 0 already exists for 1. Ignorning add for 0\n"
     "addAdj(): duplicate adjacency 1 already exists for 0. Ignorning add for 1\n",
     1},
    {"no_edges", 9, 0, {9, 9}, "", 0},
    {"negative_count", 9, -3, {9, 9, 3, 3}, "", 0},
    {"null_array", 9, 4, {}, "", 0},
    {"no_vertices",
     0,
     2,
     {0, 0, 1, -1},
     "AddEdge: edge 0, 0is out of bounds 0, -1. Abort.\n"
     "AddEdge: edge 1, -1is out of bounds 0, -1. Abort.\n",
     0},
    {"negative_vertex_count",
     -4,
     1,
     {0, 1},
     "AddEdge: edge 0, 1is out of bounds 0, -1. Abort.\n",
     0},
};

INSTANTIATE_TEST_SUITE_P(Graph, BulkTest, ::testing::ValuesIn(bulkInputs), bulkName);

// An array of one pair for every verticesPerPairSorted vertices is still
// sorted, so that a hub's row takes one chunk; an array of fewer pairs goes in
// pair by pair, and the hub's list grows chunk by chunk, as addEdge grows it.
TEST(Graph, BulkBuildSortsDownToOnePairForEveryFewVertices) {
    const int pairs = 3 * indexThreshold;
    std::vector<int> edges;
    for (int leaf = 1; leaf <= pairs; leaf++) {
        edges.insert(edges.end(), {0, leaf});
    }
    const auto carved = [&](int vertices) {
        return Graph(vertices, pairs, edges.data(), 1).memoryUse().carved;
    };
    const auto carvedEdgeByEdge = [&](int vertices) {
        Graph g(vertices);
        for (int leaf = 1; leaf <= pairs; leaf++) {
            g.addEdge(0, leaf);
        }
        return g.memoryUse().carved;
    };
    const int fewest = pairs * static_cast<int>(verticesPerPairSorted);
    ASSERT_NE(carved(pairs + 1), carvedEdgeByEdge(pairs + 1)) << "the layouts were meant to differ";
    EXPECT_EQ(carved(fewest), carved(pairs + 1));
    EXPECT_EQ(carved(fewest + 1), carvedEdgeByEdge(fewest + 1));
}

// The array is only read, and once the constructor returns the graph needs it
// no more: what it holds afterwards changes nothing.
TEST(Graph, BulkBuildReadsTheArrayOnlyWhileItRuns) {
    std::vector<int> edges = {0, 1, 1, 3, 1, 4, 0, 2, 2, 5, 2, 6, 0, 1};
    const std::vector<int> given = edges;
    ConsoleCapture console;
    const Graph g(9, 7, edges.data());
    EXPECT_EQ(edges, given);
    std::fill(edges.begin(), edges.end(), 8);
    edges.clear();
    edges.shrink_to_fit();
    EXPECT_EQ(listing(g),
              "\nAdjacencies: All Vertices and their respective adj lists:\n"
              "0: 1, 2, \n1: 0, 3, 4, \n2: 0, 5, 6, \n3: 1, \n4: 1, \n5: 2, \n6: 2, "
              "\n7: \n8: \n");
}

}  // namespace
