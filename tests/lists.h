// Reads the lists of the program's Graph into vectors for comparison, and
// tells how their cells lie in memory; it is included after main.cpp.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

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

inline bool startsCacheLine(const Node* cell) {
    return reinterpret_cast<std::uintptr_t>(cell) % cacheLineBytes == 0;
}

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

// Checks that a list's cells lie in pieces of the given sizes, in order:
// each piece starts a cache line and holds its cells side by side. Pieces
// that happen to follow one another in memory may join into one stretch.
inline void expectPieces(const std::vector<const Node*>& cells, const std::vector<int>& pieces) {
    std::size_t at = 0;
    for (std::size_t piece = 0; piece < pieces.size(); piece++) {
        ASSERT_LT(at, cells.size()) << "the list ends before piece " << piece;
        ASSERT_TRUE(startsCacheLine(cells[at])) << "piece " << piece << " does not start a line";
        for (int i = 1; i < pieces[piece]; i++) {
            ASSERT_LT(at + i, cells.size()) << "the list ends in piece " << piece;
            ASSERT_EQ(cells[at + i], cells[at + i - 1] + 1)
                << "cell " << i << " of piece " << piece << " is not beside the one before";
        }
        at += pieces[piece];
    }
    EXPECT_EQ(at, cells.size()) << "the list has cells past its pieces";
}

// The pieces, walked from the head, of a list of length cells that grew
// edge by edge: its first run, then runs while it is short; once long, its
// first run, then chunks from firstChunkCells doubling up to chunkCapCells,
// the first holding copies of the cells that had followed the first run.
inline std::vector<int> growingPieces(int length) {
    std::vector<int> pieces;
    int placed = 0;
    int chunk = firstChunkCells;
    while (placed < length) {
        int piece = cellsPerRun;
        if (placed > 0 && length >= indexThreshold) {
            piece = chunk;
            chunk = std::min(2 * chunk, chunkCapCells);
        }
        pieces.push_back(std::min(piece, length - placed));
        placed += pieces.back();
    }
    return pieces;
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
