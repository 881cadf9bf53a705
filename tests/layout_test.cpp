// Where a list's cells lie: each piece of a list begins at the start of a
// cache line, holds its cells side by side, and ends where the layout says
// its room ends. A piece's end shows where the next piece carved from the
// same block begins, so after each piece a hub's list takes, a probe vertex
// takes a piece of its own, which must lie right after the hub's piece's
// room, or, where that piece has a block of its own, elsewhere.
#include "../main.cpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "capture.h"
#include "lists.h"
#include "model.h"

// The tests look into the program's inner rooms.
using namespace kelvoq;

namespace {

// The lines that a probe's fifth cell takes: a run, or, where that cell turns
// its list long, the list's record and then its first chunk.
const bool probeTurnsLong = cellsPerRun + 1 >= indexThreshold;
const int probeRecordLines = probeTurnsLong ? 1 : 0;
const int probeLines = probeTurnsLong ? probeRecordLines + linesFor(firstChunkCells) : 1;

// A hub's list, grown edge by edge, from its bulk-built neighbours if it has
// any, watched piece by piece. Leaves are the vertices from 1 up, probes the
// last vertices of the graph, each with its first run full.
class WatchedHub {
public:
    static const int probeCount = 64;

    WatchedHub(Graph& graph, ModelGraph& graphModel, int builtInBulk)
        : g(graph), model(graphModel), inBulk(builtInBulk),
          nextLeaf(static_cast<int>(model.list(0).size()) + 1),
          nextProbe(g.vertexCount() - probeCount) {
        for (int probe = nextProbe; probe < g.vertexCount(); probe++) {
            for (int id = 1; id <= cellsPerRun; id++) {
                g.addAdj(probe, id);
                model.addAdj(probe, id);
            }
        }
        // The runs of a list filled short in bulk lie side by side in the
        // block the probes' pieces then come from.
        const std::vector<Piece> pieces = promisedPieces(length(), inBulk);
        if (inBulk < indexThreshold) {
            carved = std::max(0, static_cast<int>(pieces.size()) - 2);
        }
        check();
    }

    int length() const { return static_cast<int>(model.list(0).size()); }

    // Adds one more leaf to the hub, and checks where its cell went.
    void grow() {
        ASSERT_LT(nextLeaf, g.vertexCount() - probeCount) << "the scene needs more leaves";
        g.addEdge(0, nextLeaf);
        model.addEdge(0, nextLeaf);
        nextLeaf++;
        check();
    }

private:
    Graph& g;
    ModelGraph& model;
    int inBulk;
    int nextLeaf;
    int nextProbe;
    const Node* lastPieceStart = nullptr;
    int carved = 0;

    void check() {
        ASSERT_EQ(listOf(g, 0), model.list(0));
        const std::vector<const Node*> cells = cellsOf(g, 0);
        const std::vector<Piece> pieces = promisedPieces(length(), inBulk);
        expectPieces(cells, pieces);
        if (pieces.size() < 2) {
            return;  // a first run is not carved from a block
        }
        const Node* start = cells[cells.size() - static_cast<std::size_t>(pieces.back().cells)];
        if (start != lastPieceStart) {
            lastPieceStart = start;
            probeAfter(start, pieces.back().room, static_cast<int>(pieces.size()) - 1);
        }
    }

    // The piece that begins at pieceStart, with room for room cells, has
    // just been taken, after the list's record where it is the first chunk;
    // a probe's piece, taken next, after its own record where it turns the
    // probe's list long, shows where the room ends.
    void probeAfter(const Node* pieceStart, int room, int piece) {
        ASSERT_LT(nextProbe, g.vertexCount()) << "the scene needs more probes";
        const int probe = nextProbe++;
        g.addAdj(probe, cellsPerRun + 1);
        model.addAdj(probe, cellsPerRun + 1);
        const Node* probed = cellsOf(g, probe)[cellsPerRun];
        const bool shared = linesFor(room) <= largestPieceOfASharedBlock;
        const int recordLines = piece == 1 && length() >= indexThreshold ? 1 : 0;
        ASSERT_LE(carved + recordLines + (shared ? linesFor(room) : 0) + probeLines, linesPerBlock)
            << "the scene outgrew a block, where pieces need not lie side by side";
        carved += recordLines;
        if (shared) {
            EXPECT_EQ(probed, pieceStart + room +
                                  static_cast<std::ptrdiff_t>(probeRecordLines) * cellsPerRun)
                << "piece " << piece << " of room " << room << " at length " << length()
                << " does not end where its room ends";
            carved += linesFor(room);
        } else {
            EXPECT_NE(probed, pieceStart + room)
                << "piece " << piece << " of room " << room << " should have a block of its own";
        }
        carved += probeLines;
    }
};

// Grows the hub until it has filled two chunks at the cap and begun a third,
// so that the cap is seen to hold.
void growWatched(WatchedHub& hub, int inBulk) {
    for (;;) {
        const std::vector<Piece> pieces = promisedPieces(hub.length(), inBulk);
        int atTheCap = 0;
        for (const Piece& piece : pieces) {
            atTheCap += piece.room == chunkCapCells ? 1 : 0;
        }
        if (atTheCap >= 3 && pieces.back().cells == 1) {
            break;
        }
        hub.grow();
        if (::testing::Test::HasFailure()) {
            return;
        }
    }
}

const int sceneVertexCount = linesPerBlock * cellsPerRun + WatchedHub::probeCount;

// Built edge by edge, a list lies in its first run, then in runs of one line
// while it is short; once long, in its first run and chunks that grow by half
// up to the cap.
TEST(Layout, EachPieceEndsWhereItsRoomEndsEdgeByEdge) {
    Graph g(sceneVertexCount);
    ModelGraph model(sceneVertexCount);
    WatchedHub hub(g, model, 0);
    growWatched(hub, 0);
}

// Built in bulk, a list that grows long takes one chunk for all its cells past
// its first run, in whole runs; a chunk of more lines than a block may share
// has a block of its own. Later cells take chunks again as they do edge by
// edge, each half as large again as the one before but never past the cap,
// however large the bulk chunk was.
struct BulkHub {
    const char* name;
    int leavesInBulk;

    friend std::ostream& operator<<(std::ostream& os, const BulkHub& hub) {
        return os << hub.name << ", " << hub.leavesInBulk << " leaves in bulk";
    }
};

class BulkHubTest : public ::testing::TestWithParam<BulkHub> {};

TEST_P(BulkHubTest, EachPieceEndsWhereItsRoomEnds) {
    const int leaves = GetParam().leavesInBulk;
    ModelGraph model(sceneVertexCount);
    std::vector<int> edges;
    for (int leaf = 1; leaf <= leaves; leaf++) {
        edges.insert(edges.end(), {0, leaf});
        model.addEdge(0, leaf);
    }
    Graph g(sceneVertexCount, leaves, edges.data());
    WatchedHub hub(g, model, leaves);
    growWatched(hub, leaves);
}

INSTANTIATE_TEST_SUITE_P(
    Layout, BulkHubTest,
    ::testing::Values(BulkHub{"short_then_turns_long", indexThreshold - 1},
                      BulkHub{"chunk_well_under_the_cap", cellsPerRun + chunkCapCells / 4 + 2},
                      BulkHub{"full_chunk_near_the_cap", cellsPerRun + 3 * chunkCapCells / 4},
                      BulkHub{"chunk_past_the_cap", cellsPerRun + 2 * chunkCapCells + 2},
                      BulkHub{"chunk_of_a_block_of_its_own",
                              cellsPerRun + (largestPieceOfASharedBlock + 1) * cellsPerRun}),
    [](const ::testing::TestParamInfo<BulkHub>& hub) { return std::string(hub.param.name); });

// The cell that turns a list long goes into its first chunk after copies of
// the cells that followed the first run, so that a walk from the head reads
// the first run and the chunk. The first run stays; the old cells keep
// their ids, and the last of them links on to the new cell.
TEST(Layout, TurningLongCopiesTheCellsPastTheFirstRun) {
    Graph g(indexThreshold + 1);
    for (int v = 1; v < indexThreshold; v++) {
        g.addEdge(0, v);
    }
    const std::vector<const Node*> before = cellsOf(g, 0);
    expectPieces(before, promisedPieces(indexThreshold - 1));
    g.addEdge(0, indexThreshold);
    const std::vector<const Node*> after = cellsOf(g, 0);
    std::vector<int> ids(indexThreshold);
    std::iota(ids.begin(), ids.end(), 1);
    EXPECT_EQ(listOf(g, 0), ids);
    expectPieces(after, promisedPieces(indexThreshold));
    for (std::size_t i = 0; i < before.size(); i++) {
        EXPECT_EQ(after[i] == before[i], i < cellsPerRun) << "cell " << i;
        EXPECT_EQ(idsFrom(before[i]),
                  std::vector<int>(ids.begin() + static_cast<std::ptrdiff_t>(i), ids.end()))
            << "from the old cell " << i;
    }
    EXPECT_EQ(before.back()->next, after.back());
}

}  // namespace
