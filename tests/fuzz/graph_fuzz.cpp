// Decodes bytes into a run of graph and search operations, with small and
// extreme vertex values, and checks every message, every list and every
// search against the model.
#include "../../main.cpp"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "../model.h"
#include "fuzz_check.h"

namespace {

class ByteReader {
public:
    ByteReader(const std::uint8_t* data, std::size_t size) : data(data), size(size) {}

    bool empty() const { return at == size; }

    std::uint8_t next() { return at < size ? data[at++] : 0; }

    // Mostly values around the vertex range, sometimes the extremes of int.
    int vertex(int vertexCount) {
        const std::uint8_t byte = next();
        const int extremes[] = {INT_MIN, INT_MIN + 1, INT_MAX - 1, INT_MAX, vertexCount, -1};
        if (byte >= 250) {
            return extremes[byte - 250];
        }
        return byte % (vertexCount + 4) - 2;
    }

private:
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
};

std::vector<int> listOf(const Graph& g, int vid) {
    std::vector<int> ids;
    for (const Node* cell = g.getAdjVertices(vid); cell != nullptr; cell = cell->next) {
        ids.push_back(cell->id);
    }
    return ids;
}

// Holds whatever the model says: in range, never its owner, no repeat.
void checkListInvariants(const std::vector<int>& ids, int owner, int vertexCount) {
    for (std::size_t i = 0; i < ids.size(); i++) {
        FUZZ_CHECK(ids[i] >= 0 && ids[i] < vertexCount);
        FUZZ_CHECK(ids[i] != owner);
        for (std::size_t j = 0; j < i; j++) {
            FUZZ_CHECK(ids[i] != ids[j]);
        }
    }
}

std::string taken(std::ostringstream& out) {
    std::string text = out.str();
    out.str("");
    return text;
}

void checkSearch(Graph& g, const ModelGraph& model, int root, int query, std::ostringstream& out) {
    if (!model.contains(root)) {
        bool thrown = false;
        try {
            Paths p(&g, root);
        } catch (const std::invalid_argument&) {
            thrown = true;
        }
        FUZZ_CHECK(thrown);
        FUZZ_CHECK(taken(out) == model.outOfBounds("DepthFirstPaths constructor: vertex " +
                                                   std::to_string(root)));
        return;
    }
    Paths p(&g, root);
    const ModelGraph::Search expected = model.searchFrom(root);
    for (int v = 0; v < model.size(); v++) {
        FUZZ_CHECK(p.hasPathTo(v) == expected.visited[v]);
        FUZZ_CHECK(p.fromVertexOf(v) == expected.fromVertex[v]);
    }
    FUZZ_CHECK(taken(out).empty());
    const bool answer = p.hasPathTo(query);
    if (model.contains(query)) {
        FUZZ_CHECK(answer == expected.visited[query]);
        FUZZ_CHECK(taken(out).empty());
    } else {
        FUZZ_CHECK(!answer);
        FUZZ_CHECK(taken(out) == model.outOfBounds("hasPathTo(): vertex " + std::to_string(query)));
    }
}

void run(ByteReader& bytes, std::ostringstream& out) {
    const int vertexCount = bytes.next() % 40;
    Graph g(vertexCount);
    ModelGraph model(vertexCount);
    while (!bytes.empty()) {
        const int operation = bytes.next() % 6;
        const int va = bytes.vertex(vertexCount);
        const int vb = bytes.vertex(vertexCount);
        switch (operation) {
        case 0:
            g.addEdge(va, vb);
            FUZZ_CHECK(taken(out) == model.addEdge(va, vb));
            break;
        case 1:
            g.addAdj(va, vb);
            FUZZ_CHECK(taken(out) == model.addAdj(va, vb));
            break;
        case 2: {
            const std::vector<int> ids = listOf(g, va);
            if (model.contains(va)) {
                FUZZ_CHECK(taken(out).empty());
                FUZZ_CHECK(ids == model.list(va));
            } else {
                FUZZ_CHECK(ids.empty());
                FUZZ_CHECK(taken(out) ==
                           model.outOfBounds("getAdjVertices: vertex " + std::to_string(va)));
            }
            break;
        }
        case 3:
            g.printAdj();
            FUZZ_CHECK(taken(out) == model.listing());
            break;
        case 4:
            checkSearch(g, model, va, vb, out);
            break;
        default:
            if (model.contains(va)) {
                FUZZ_CHECK(g.degree(va) == static_cast<int>(model.list(va).size()));
                FUZZ_CHECK(taken(out).empty());
            } else {
                FUZZ_CHECK(g.degree(va) == 0);
                FUZZ_CHECK(taken(out) == model.outOfBounds("degree: vertex " + std::to_string(va)));
            }
            break;
        }
    }
    FUZZ_CHECK(g.edgeCount() == model.edgeCount());
    for (int v = 0; v < vertexCount; v++) {
        checkListInvariants(listOf(g, v), v, vertexCount);
    }
    FUZZ_CHECK(taken(out).empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ByteReader bytes(data, size);
    std::ostringstream out;
    std::streambuf* savedOut = std::cout.rdbuf(out.rdbuf());
    run(bytes, out);
    std::cout.rdbuf(savedOut);
    return 0;
}
