// Decodes bytes into a graph built in bulk, on up to seven threads, and a
// run of graph and search operations, with small and extreme vertex values,
// and checks every message, every list and every search against the model.
#include "../../main.cpp"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "../capture.h"
#include "../lists.h"
#include "../model.h"
#include "fuzz_check.h"

// The tests look into the program's inner rooms.
using namespace kelvoq;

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

void checkSearch(Graph& g, const ModelGraph& model, int root, int query, ConsoleCapture& console) {
    if (!model.contains(root)) {
        bool thrown = false;
        try {
            Paths p(&g, root);
        } catch (const std::invalid_argument&) {
            thrown = true;
        }
        FUZZ_CHECK(thrown);
        FUZZ_CHECK(
            console.takeOutput() ==
            model.outOfBounds("DepthFirstPaths constructor: vertex " + std::to_string(root)));
        return;
    }
    Paths p(&g, root);
    const ModelGraph::Search expected = model.searchFrom(root);
    for (int v = 0; v < model.size(); v++) {
        FUZZ_CHECK(p.hasPathTo(v) == expected.visited[v]);
        FUZZ_CHECK(p.fromVertexOf(v) == expected.fromVertex[v]);
    }
    FUZZ_CHECK(console.takeOutput().empty());
    const bool answer = p.hasPathTo(query);
    if (model.contains(query)) {
        FUZZ_CHECK(answer == expected.visited[query]);
        FUZZ_CHECK(console.takeOutput().empty());
    } else {
        FUZZ_CHECK(!answer);
        FUZZ_CHECK(console.takeOutput() ==
                   model.outOfBounds("hasPathTo(): vertex " + std::to_string(query)));
    }
}

// The edge array that the graph is first built from: up to 30 edges, none,
// or a null array; and what addEdge edge by edge writes for them.
struct EdgeArray {
    int edgeCount;
    bool null;
    std::vector<int> edges;
    std::string messages;

    const int* data() const { return null ? nullptr : edges.data(); }
};

EdgeArray readEdgeArray(ByteReader& bytes, ModelGraph& model) {
    const std::uint8_t byte = bytes.next();
    EdgeArray array{byte % 32 - 1, byte >= 224, {}, ""};
    for (int k = 0; !array.null && k < array.edgeCount; k++) {
        const int va = bytes.vertex(model.size());
        const int vb = bytes.vertex(model.size());
        array.edges.insert(array.edges.end(), {va, vb});
        array.messages += model.addEdge(va, vb);
    }
    return array;
}

void run(ByteReader& bytes, ConsoleCapture& console) {
    // The first byte gives the vertex count and, above it, the threads of
    // the bulk build, from 1 to 7.
    const std::uint8_t first = bytes.next();
    const int vertexCount = first % 40;
    const int threads = 1 + first / 40;
    ModelGraph model(vertexCount);
    const EdgeArray array = readEdgeArray(bytes, model);
    Graph g(vertexCount, array.edgeCount, array.data(), threads);
    FUZZ_CHECK(console.takeOutput() == array.messages);
    while (!bytes.empty()) {
        const int operation = bytes.next() % 6;
        const int va = bytes.vertex(vertexCount);
        const int vb = bytes.vertex(vertexCount);
        switch (operation) {
        case 0:
            g.addEdge(va, vb);
            FUZZ_CHECK(console.takeOutput() == model.addEdge(va, vb));
            break;
        case 1:
            g.addAdj(va, vb);
            FUZZ_CHECK(console.takeOutput() == model.addAdj(va, vb));
            break;
        case 2: {
            const std::vector<int> ids = listOf(g, va);
            if (model.contains(va)) {
                FUZZ_CHECK(console.takeOutput().empty());
                FUZZ_CHECK(ids == model.list(va));
            } else {
                FUZZ_CHECK(ids.empty());
                FUZZ_CHECK(console.takeOutput() ==
                           model.outOfBounds("getAdjVertices: vertex " + std::to_string(va)));
            }
            break;
        }
        case 3:
            g.printAdj();
            FUZZ_CHECK(console.takeOutput() == model.listing());
            break;
        case 4:
            checkSearch(g, model, va, vb, console);
            break;
        default:
            if (model.contains(va)) {
                FUZZ_CHECK(g.degree(va) == static_cast<int>(model.list(va).size()));
                FUZZ_CHECK(console.takeOutput().empty());
            } else {
                FUZZ_CHECK(g.degree(va) == 0);
                FUZZ_CHECK(console.takeOutput() ==
                           model.outOfBounds("degree: vertex " + std::to_string(va)));
            }
            break;
        }
    }
    FUZZ_CHECK(g.edgeCount() == model.edgeCount());
    for (int v = 0; v < vertexCount; v++) {
        checkListInvariants(listOf(g, v), v, vertexCount);
    }
    FUZZ_CHECK(console.takeOutput().empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ByteReader bytes(data, size);
    ConsoleCapture console;
    run(bytes, console);
    return 0;
}
