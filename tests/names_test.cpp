// A program that includes the graph keeps its names: at global scope the graph
// adds only Node, MemoryUse, Graph, Paths and getIntegerInput, so a program's
// own Line, Frame, Stores, runParts, OutputLine and indexThreshold, declared
// before the graph and after it, compile beside it, and the graph still
// builds, searches and lists exactly.
struct Line {
    int number;
};

struct Frame {
    int width;
};

#include "../main.cpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

struct Stores {
    int shelves;
};

int runParts(int parts) { return 2 * parts; }

class OutputLine {
public:
    std::string text = "mine";
};

const int indexThreshold = 3;

namespace {

const std::vector<int> demonstrationEdges = {0, 1, 1, 3, 1, 4, 0, 2, 2, 5, 2, 6};

std::string listing(const Graph& g) {
    std::ostringstream out;
    std::streambuf* saved = std::cout.rdbuf(out.rdbuf());
    g.printAdj();
    std::cout.rdbuf(saved);
    return out.str();
}

TEST(Names, AProgramsOwnNamesCompileBesideTheGraph) {
    const Line line{3};
    const Frame frame{80};
    const Stores stores{4};
    EXPECT_EQ(runParts(line.number), 6);
    EXPECT_EQ(frame.width + stores.shelves + indexThreshold, 87);
    EXPECT_EQ(OutputLine().text, "mine");

    Graph byEdge(9);
    for (std::size_t k = 0; k < demonstrationEdges.size(); k += 2) {
        byEdge.addEdge(demonstrationEdges[k], demonstrationEdges[k + 1]);
    }
    const Graph inBulk(9, 6, demonstrationEdges.data(), 2);
    for (const Graph* g : {static_cast<const Graph*>(&byEdge), &inBulk}) {
        EXPECT_EQ(listing(*g),
                  "\nAdjacencies: All Vertices and their respective adj lists:\n"
                  "0: 1, 2, \n1: 0, 3, 4, \n2: 0, 5, 6, \n3: 1, \n4: 1, \n5: 2, \n"
                  "6: 2, \n7: \n8: \n");
        const Paths p(g, 4);
        for (int v = 0; v < 9; v++) {
            EXPECT_EQ(p.hasPathTo(v), v <= 6) << v;
        }
    }
}

}  // namespace
