// Reads the lists of the program's Graph into vectors for comparison; it is
// included after main.cpp.
#pragma once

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
