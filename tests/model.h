// A small model of what the graph and its search must do, written plainly
// with the standard library, against which random and fuzzed uses of the
// program's classes are checked.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

class ModelGraph {
public:
    // The tree of a recursive depth-first search.
    struct Search {
        std::vector<bool> visited;
        std::vector<int> fromVertex;
    };

    explicit ModelGraph(int vertexCount) : lists(std::max(vertexCount, 0)) {}

    int size() const { return static_cast<int>(lists.size()); }

    bool contains(int v) const { return v >= 0 && v < size(); }

    const std::vector<int>& list(int v) const { return lists[v]; }

    int edgeCount() const { return edges; }

    // Each mutator applies the call to the model and returns what the graph
    // must write for it.
    std::string addEdge(int va, int vb) {
        std::string message = refusal("AddEdge: edge ", va, vb);
        if (message.empty()) {
            bool added = false;
            message = append(va, vb, added);
            message += append(vb, va, added);
            edges += added ? 1 : 0;
        }
        return message;
    }

    std::string addAdj(int va, int vb) {
        std::string message = refusal("addAdj: adjacency ", va, vb);
        if (message.empty()) {
            bool added = false;
            message = append(va, vb, added);
        }
        return message;
    }

    // The line by which an operation rejects what it was given.
    std::string outOfBounds(const std::string& prefixAndValues) const {
        return prefixAndValues + "is out of bounds 0, " + std::to_string(size() - 1) + ". Abort.\n";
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

    Search searchFrom(int root) const {
        Search search{std::vector<bool>(lists.size(), false), std::vector<int>(lists.size(), -1)};
        visit(root, search);
        return search;
    }

private:
    std::vector<std::vector<int>> lists;
    int edges = 0;

    static std::string pair(int va, int vb) {
        return std::to_string(va) + ", " + std::to_string(vb);
    }

    // Why a pair of vertices is refused, range first; empty when it is not.
    std::string refusal(const std::string& prefix, int va, int vb) const {
        if (!contains(va) || !contains(vb)) {
            return outOfBounds(prefix + pair(va, vb));
        }
        if (va == vb) {
            return prefix + pair(vb, vb) + "is a self-referencing loop. Abort.\n";
        }
        return "";
    }

    std::string append(int va, int vb, bool& added) {
        std::vector<int>& ids = lists[va];
        if (std::find(ids.begin(), ids.end(), vb) != ids.end()) {
            return "addAdj(): duplicate adjacency " + std::to_string(vb) + " already exists for " +
                   std::to_string(va) + ". Ignorning add for " + std::to_string(vb) + "\n";
        }
        ids.push_back(vb);
        added = true;
        return "";
    }

    void visit(int v, Search& search) const {
        search.visited[v] = true;
        for (int w : lists[v]) {
            if (!search.visited[w]) {
                visit(w, search);
                search.fromVertex[w] = v;
            }
        }
    }
};
