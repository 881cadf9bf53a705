// Reads the lists of the program's Graph into vectors for comparison, and
// tells how their cells lie in memory; it is included after main.cpp.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

// The tests look into the program's inner rooms.
using namespace kelvoq;

// The cells of vid's list, in list order.
inline std::vector<const Node*> cellsOf(const Graph& g, int vid) {
    std::vector<const Node*> cells;
    for (const Node* cell = g.getAdjVertices(vid); cell != nullptr; cell = cell->next) {
        cells.push_back(cell);
    }
    return cells;
}

// The ids of the cells from cell on, in list order.
inline std::vector<int> idsFrom(const Node* cell) {
    std::vector<int> ids;
    for (; cell != nullptr; cell = cell->next) {
        ids.push_back(cell->id);
    }
    return ids;
}

// The ids of vid's list, in list order.
inline std::vector<int> listOf(const Graph& g, int vid) { return idsFrom(g.getAdjVertices(vid)); }

// The sizes of the stretches that a list's cells lie in, each cell of a
// stretch right after the one before in memory.
inline std::vector<int> stretchesOf(const std::vector<const Node*>& cells) {
    std::vector<int> stretches;
    for (std::size_t i = 0; i < cells.size(); i++) {
        if (i > 0 && cells[i] == cells[i - 1] + 1) {
            stretches.back()++;
        } else {
            stretches.push_back(1);
        }
    }
    return stretches;
}

// A piece of a list: how many of the list's cells it holds, and how many it
// has room for.
struct Piece {
    int cells;
    int room;
};

// A piece of more than a quarter of a block gets a block of its own, so that
// it never leaves much of a block unused.
const int largestPieceOfASharedBlock = linesPerBlock / 4;

// The pieces, walked from the head, that the layout promises a list of
// length cells, of which the first inBulk were filled in bulk and the rest
// added edge by edge: its first run, then runs while it is short; once long,
// its first run, then chunks. A list that turns long edge by edge takes a
// first chunk of firstChunkCells, which holds copies of the cells that had
// followed its first run; a list filled long in bulk takes one chunk for all
// its cells past the first run, in whole runs. Each later chunk has half as
// much room again as the one before, in whole runs, but never more than
// chunkCapCells.
inline std::vector<Piece> promisedPieces(int length, int inBulk = 0) {
    std::vector<Piece> pieces;
    int chunk =
        inBulk >= indexThreshold ? linesFor(inBulk - cellsPerRun) * cellsPerRun : firstChunkCells;
    int placed = 0;
    while (placed < length) {
        int room = cellsPerRun;
        if (placed > 0 && length >= indexThreshold) {
            room = chunk;
            chunk = std::min(linesFor(chunk + chunk / 2) * cellsPerRun, chunkCapCells);
        }
        pieces.push_back(Piece{std::min(room, length - placed), room});
        placed += pieces.back().cells;
    }
    return pieces;
}

// The lines that such a list takes from the blocks: those of its pieces
// past its first run, and, where it turned long edge by edge, those of the
// runs it had before, which its first chunk copied and which stay where they
// were.
inline std::size_t carvedLinesOf(int length, int inBulk = 0) {
    const std::vector<Piece> pieces = promisedPieces(length, inBulk);
    std::size_t lines = 0;
    for (std::size_t piece = 1; piece < pieces.size(); piece++) {
        lines += static_cast<std::size_t>(linesFor(pieces[piece].room));
    }
    if (length >= indexThreshold && inBulk < indexThreshold) {
        lines += static_cast<std::size_t>(linesFor(indexThreshold - 1 - cellsPerRun));
    }
    return lines;
}

// Where each piece begins: at the start of a cache line, its cells side by
// side. The cells of pieces that happen to follow one another in memory
// also lie side by side, so this alone cannot tell where a piece ends.
inline void expectPieces(const std::vector<const Node*>& cells, const std::vector<Piece>& pieces) {
    std::size_t at = 0;
    for (std::size_t piece = 0; piece < pieces.size(); piece++) {
        ASSERT_LT(at, cells.size()) << "the list ends before piece " << piece;
        ASSERT_TRUE(beginsLine(cells[at])) << "piece " << piece << " does not start a line";
        for (int i = 1; i < pieces[piece].cells; i++) {
            ASSERT_LT(at + i, cells.size()) << "the list ends in piece " << piece;
            ASSERT_EQ(cells[at + i], cells[at + i - 1] + 1)
                << "cell " << i << " of piece " << piece << " is not beside the one before";
        }
        at += static_cast<std::size_t>(pieces[piece].cells);
    }
    EXPECT_EQ(at, cells.size()) << "the list has cells past its pieces";
}

// A cell handed out stays where it is while the graph lives, and a walk
// from it reaches the rest of its list. Checks, for cells kept in the order
// of their places in the list, that a walk from each one meets exactly the
// ids of the list from that place on.
inline void expectWalksReachTheRest(const std::vector<const Node*>& handedOut,
                                    const std::vector<std::size_t>& places,
                                    const std::vector<int>& ids) {
    ASSERT_EQ(handedOut.size(), places.size());
    for (std::size_t k = 0; k < handedOut.size(); k++) {
        ASSERT_EQ(idsFrom(handedOut[k]),
                  std::vector<int>(ids.begin() + static_cast<std::ptrdiff_t>(places[k]), ids.end()))
            << "from the cell handed out at place " << places[k];
    }
}
