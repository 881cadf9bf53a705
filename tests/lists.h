// Reads the lists of the program's Graph into vectors for comparison, and
// tells how their cells lie in memory; it is included after main.cpp.
#pragma once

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

// The ids of vid's list, in list order.
inline std::vector<int> listOf(const Graph& g, int vid) {
    std::vector<int> ids;
    for (const Node* cell : cellsOf(g, vid)) {
        ids.push_back(cell->id);
    }
    return ids;
}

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

// The pieces that a list of length cells lies in when it grows edge by edge:
// runs of one cache line while it is short, then, from firstChunkCells on,
// chunks that double up to chunkCapCells. Where other lists take cells
// between its pieces, these are its stretches too.
inline std::vector<int> growingPieces(int length) {
    std::vector<int> pieces;
    int placed = 0;
    int chunk = firstChunkCells;
    while (placed < length) {
        const int piece = placed < firstChunkCells ? cellsPerRun : chunk;
        if (placed >= firstChunkCells) {
            chunk = std::min(2 * chunk, chunkCapCells);
        }
        pieces.push_back(std::min(piece, length - placed));
        placed += pieces.back();
    }
    return pieces;
}
