// Random graphs, built from edges that are often out of range, loops or
// repeats, checked against a small model of what the graph and the search
// must do.
#include "../main.cpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
#include <string>
#include <vector>

#include "capture.h"

namespace {

class ModelGraph {
public:
    explicit ModelGraph(int vertexCount) : lists(std::max(vertexCount, 0)) {}

    int size() const { return static_cast<int>(lists.size()); }

    // The message the graph must write, after applying the call to the model.
    std::string addEdge(int va, int vb) {
        if (!contains(va) || !contains(vb)) {
            return "AddEdge: edge " + pair(va, vb) + outOfBounds();
        }
        if (va == vb) {
            return "AddEdge: edge " + pair(vb, vb) + "is a self-referencing loop. Abort.\n";
        }
        bool added = false;
        std::string message = append(va, vb, added);
        message += append(vb, va, added);
        edges += added ? 1 : 0;
        return message;
    }

    std::string addAdj(int va, int vb) {
        if (!contains(va) || !contains(vb)) {
            return "addAdj: adjacency " + pair(va, vb) + outOfBounds();
        }
        if (va == vb) {
            return "addAdj: adjacency " + pair(vb, vb) + "is a self-referencing loop. Abort.\n";
        }
        bool added = false;
        return append(va, vb, added);
    }

    std::string listing() const {
        std::string text = "\nAdjacencies: All Vertices and their respective adj lists:\n";
        for (int v = 0; v < size(); v++) {
            text += std::to_string(v) + ": ";
            for (int w : lists[v]) {
                text += std::to_string(w) + ", ";
            }
            text += "\n";
        }
        return text;
    }

    // The search tree of a recursive depth-first search from root.
    std::vector<int> searchFrom(int root, std::vector<bool>& visited) const {
        visited.assign(lists.size(), false);
        std::vector<int> from(lists.size(), -1);
        visit(root, visited, from);
        return from;
    }

    bool contains(int v) const { return v >= 0 && v < size(); }

    std::vector<std::vector<int>> lists;
    int edges = 0;

private:
    static std::string pair(int va, int vb) { return std::to_string(va) + ", " + std::to_string(vb); }

    std::string outOfBounds() const {
        return "is out of bounds 0, " + std::to_string(size() - 1) + ". Abort.\n";
    }

    std::string append(int va, int vb, bool& added) {
        std::vector<int>& list = lists[va];
        if (std::find(list.begin(), list.end(), vb) != list.end()) {
            return "addAdj(): duplicate adjacency " + std::to_string(vb) + " already exists for " +
                   std::to_string(va) + ". Ignorning add for " + std::to_string(vb) + "\n";
        }
        list.push_back(vb);
        added = true;
        return "";
    }

    void visit(int v, std::vector<bool>& visited, std::vector<int>& from) const {
        visited[v] = true;
        for (int w : lists[v]) {
            if (!visited[w]) {
                visit(w, visited, from);
                from[w] = v;
            }
        }
    }
};

// Mostly vertices near the valid range, now and then an extreme value.
int randomVertex(std::mt19937& rng, int vertexCount) {
    const int extremes[] = {INT_MIN, -1, vertexCount, INT_MAX};
    if (rng() % 16 == 0) {
        return extremes[rng() % 4];
    }
    return std::uniform_int_distribution<int>(-1, vertexCount)(rng);
}

TEST(Model, RandomGraphsMatchTheModel) {
    for (unsigned seed = 1; seed <= 300; seed++) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rng(seed);
        const int vertexCount = std::uniform_int_distribution<int>(-2, 30)(rng);
        Graph g(vertexCount);
        ModelGraph model(vertexCount);
        ConsoleCapture console;

        const int calls = std::uniform_int_distribution<int>(0, 4 * model.size() + 4)(rng);
        for (int call = 0; call < calls; call++) {
            // A small range makes repeats frequent; loops are made on purpose.
            const int va = randomVertex(rng, model.size());
            const int vb = rng() % 5 == 0 ? va : randomVertex(rng, model.size());
            if (rng() % 4 == 0) {
                g.addAdj(va, vb);
                ASSERT_EQ(console.takeOutput(), model.addAdj(va, vb)) << "addAdj " << va << ", " << vb;
            } else {
                g.addEdge(va, vb);
                ASSERT_EQ(console.takeOutput(), model.addEdge(va, vb)) << "addEdge " << va << ", " << vb;
            }
        }

        g.printAdj();
        ASSERT_EQ(console.takeOutput(), model.listing());
        EXPECT_EQ(g.edgeCount(), model.edges);
        for (int v = 0; v < model.size(); v++) {
            EXPECT_EQ(g.degree(v), static_cast<int>(model.lists[v].size()));
        }

        for (int root = 0; root < model.size(); root++) {
            Paths p(&g, root);
            std::vector<bool> visited;
            const std::vector<int> from = model.searchFrom(root, visited);
            for (int v = 0; v < model.size(); v++) {
                ASSERT_EQ(p.hasPathTo(v), visited[v]) << "root " << root << ", vertex " << v;
                ASSERT_EQ(p.fromVertexOf(v), from[v]) << "root " << root << ", vertex " << v;
            }
        }
        ASSERT_EQ(console.takeOutput(), "") << "a search of a valid graph writes nothing";
    }
}

}  // namespace
