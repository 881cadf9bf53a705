// Where the memory of one of the benchmark's graphs goes: builds it, edge by
// edge or in bulk, walks every list from its head, and sets what the walks
// find beside what the graph counts of its own parts, in MiB.
//
//   graph_anatomy [--bulk] [SHAPE VERTICES]
//
// SHAPE and VERTICES are those of the benchmark's cases; the default is the
// Kronecker graph of 2^20 vertices, shape 4.
#include "../main.cpp"

#include <malloc.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "edge_lists.h"
#include "heap_count.h"
#include "quiet_console.h"

// The benchmark reads the program's inner rooms too.
using namespace kelvoq;

namespace {

// What the walks from the heads find, in cells unless named otherwise.
struct Walked {
    std::size_t inFirstRuns = 0;    // cells in their vertex's first run
    std::size_t pastFirstRuns = 0;  // cells in runs and chunks
    std::size_t emptyLists = 0;     // whose first run holds no cell
    std::size_t firstRunsRoom = 0;  // cells free in the first runs of lists of 1 to 3 cells
    std::size_t shortRunsRoom = 0;  // cells free at the ends of short lists' runs
    std::size_t longLists = 0;
    std::size_t pieces = 0;       // stretches of cells side by side
    std::size_t pageChanges = 0;  // steps from one cell to the next onto another 4 KiB page
};

Walked walk(const Graph& g) {
    Walked found;
    for (int v = 0; v < g.vertexCount(); v++) {
        const Node* head = g.getAdjVertices(v);
        if (head == nullptr) {
            found.emptyLists++;
            continue;
        }
        std::size_t length = 0;
        const Node* previous = nullptr;
        for (const Node* cell = head; cell != nullptr; cell = cell->next) {
            length++;
            const bool inFirstRun = cell >= head && cell < head + cellsPerRun;
            (inFirstRun ? found.inFirstRuns : found.pastFirstRuns)++;
            if (previous == nullptr || cell != previous + 1) {
                found.pieces++;
            }
            const auto page = [](const Node* at) {
                return reinterpret_cast<std::uintptr_t>(at) / 4096;
            };
            if (previous != nullptr && page(cell) != page(previous)) {
                found.pageChanges++;
            }
            previous = cell;
        }
        const auto cellsPerRunWide = static_cast<std::size_t>(cellsPerRun);
        if (length < cellsPerRunWide) {
            found.firstRunsRoom += cellsPerRunWide - length;
        }
        // A short list's cells past its first run lie in runs.
        const bool isLong = static_cast<int>(length) >= indexThreshold;
        if (isLong) {
            found.longLists++;
        } else if (length > cellsPerRunWide) {
            const auto past = static_cast<int>(length - cellsPerRunWide);
            found.shortRunsRoom += static_cast<std::size_t>(linesFor(past) * cellsPerRun - past);
        }
    }
    return found;
}

double mebibytes(std::size_t bytes) { return static_cast<double>(bytes) / (1 << 20); }

void row(const char* what, std::size_t bytes) {
    std::printf("| %s | %.1f |\n", what, mebibytes(bytes));
}

// The whole of text as a number, or -1 where it is not one.
long wholeNumber(const char* text) {
    char* end = nullptr;
    errno = 0;
    const long number = std::strtol(text, &end, 10);
    return end == text || *end != '\0' || errno != 0 ? -1 : number;
}

// The largest graph drawn: the Kronecker graph of this size and its edge
// lists take some 8 GiB.
constexpr int maxVertices = 1 << 24;

// Whether the edge lists can draw a graph of that shape and size: the
// Kronecker draw picks its ends by bits, so its vertices must fill them.
bool drawable(long shape, long vertices) {
    if (shape < randomShape || shape > gridShape || vertices < 2 || vertices > maxVertices) {
        return false;
    }
    const bool kronecker = shape == kroneckerShape || shape == kroneckerDrawnShape;
    return !kronecker || (vertices & (vertices - 1)) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    bool bulk = false;
    int first = 1;
    if (argc > 1 && std::strcmp(argv[1], "--bulk") == 0) {
        bulk = true;
        first = 2;
    }
    Shape shape = kroneckerShape;
    int vertices = 1 << 20;
    if (argc == first + 2) {
        const long shapeNumber = wholeNumber(argv[first]);
        const long vertexCount = wholeNumber(argv[first + 1]);
        if (!drawable(shapeNumber, vertexCount)) {
            std::fprintf(stderr,
                         "%s: SHAPE is 0 to %d, VERTICES 2 to %d, a power of two for "
                         "shapes %d and %d\n",
                         argv[0], gridShape, maxVertices, kroneckerShape, kroneckerDrawnShape);
            return 2;
        }
        shape = static_cast<Shape>(shapeNumber);
        vertices = static_cast<int>(vertexCount);
    } else if (argc != first) {
        std::fprintf(stderr, "usage: %s [--bulk] [SHAPE VERTICES]\n", argv[0]);
        return 2;
    }
    const EdgeList& list = edgeList(shape, vertices);

    const std::size_t freeBefore = mallinfo2().fordblks;
    heapCount::start();
    Graph* g = nullptr;
    {
        const QuietConsole quiet;
        // The bulk build on one thread, so that the count does not move with
        // the machine's cores: each part of a build on threads leaves part
        // of its last block unused.
        g = bulk ? new Graph(list.vertexCount, static_cast<int>(list.edges.size()),
                             list.flat.data(), 1)
                 : new Graph(list.vertexCount);
        if (!bulk) {
            for (const auto& [a, b] : list.edges) {
                g->addEdge(a, b);
            }
        }
    }
    heapCount::stop();
    const std::size_t freeAfter = mallinfo2().fordblks;

    const Walked found = walk(*g);
    const MemoryUse use = g->memoryUse();
    const std::size_t cell = sizeof(Node);
    const std::size_t carvedCells = (use.carved - use.records) / cell;
    const std::size_t leftBehind =
        carvedCells - found.pastFirstRuns - found.shortRunsRoom - use.longListRoom / cell;

    std::printf(
        "shape %d, %d vertices, %zu edges, built %s: %zu long lists, %zu pieces, %zu page "
        "changes\n\n",
        static_cast<int>(shape), list.vertexCount, list.edges.size(),
        bulk ? "in bulk" : "edge by edge", found.longLists, found.pieces, found.pageChanges);
    std::printf("| what | MiB |\n|---|---|\n");
    row("live cells in first runs", found.inFirstRuns * cell);
    row("live cells in runs and chunks", found.pastFirstRuns * cell);
    std::printf("| index tables (%.1f M ids in %.1f M slots: %.0f%% full) | %.1f |\n",
                static_cast<double>(use.indexIds) / sizeof(int) / 1e6,
                static_cast<double>(use.indexTables) / sizeof(int) / 1e6,
                use.indexTables == 0 ? 0.0
                                     : 100.0 * static_cast<double>(use.indexIds) /
                                           static_cast<double>(use.indexTables),
                mebibytes(use.indexTables));
    row("room unused at the ends of long lists' chunks", use.longListRoom);
    row("runs left behind as lists turned long", leftBehind * cell);
    row("first runs of empty lists", found.emptyLists * sizeof(Line));
    row("cells unused in first runs of 1-3 cells", found.firstRunsRoom * cell);
    row("room unused at the ends of short lists' runs", found.shortRunsRoom * cell);
    row("records of long lists", use.records);
    row("the long bits and the records' places, by vertex", use.vertexArrays);
    row("blocks' lines not carved, and their headers", use.blocks - use.carved);
    row("counted by the graph, in all", use.total());
    row("held in malloc's chunks, as the benchmark counts it", heapCount::heldBytes());
    row("free in malloc's heap after the build, less before it",
        freeAfter > freeBefore ? freeAfter - freeBefore : 0);
    delete g;
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        std::perror("graph_anatomy: writing the table");
        return 1;
    }
    return 0;
}
