// Kelvoq: an undirected graph kept as one linked adjacency list per vertex,
// its listing, and the vertices a depth-first search reaches from a root.

#include <cstddef>
#include <cstdint>
#include <iostream>
#include <limits>
#include <new>
#include <stdexcept>
#include <utility>

// A vertex is valid when it lies in 0 .. vertexCount - 1.
bool isValidVertex(int vid, int vertexCount) { return vid >= 0 && vid < vertexCount; }

// Ends the line by which an operation rejects a vertex out of range; the
// caller has already written its own prefix and the offending values.
void endOutOfBounds(int vertexCount) {
    std::cout << "is out of bounds 0, " << vertexCount - 1 << ". Abort." << std::endl;
}

// One cell of an adjacency list.
class Node {
public:
    int id;
    Node* next;

    explicit Node(int _id) : id(_id), next(nullptr) {}
};

// Walking lists is most of what the graph costs, to refuse a duplicate and to
// search. A list's cells therefore come in runs of adjacent cells that fill
// one cache line, so a walk misses the cache once per run instead of once per
// cell; and runs are carved from large blocks, so that a graph is released
// one block at a time instead of one cell at a time.
constexpr int cacheLineBytes = 64;
constexpr int cellsPerRun = cacheLineBytes / static_cast<int>(sizeof(Node));
// A block holds 1,024 runs, 64 KiB of cells, and the link to the block before
// it: see bench/README.md for how the size was chosen.
constexpr int runsPerBlock = 1024;

// Where a graph's cells live. Cells are never moved or freed before the store
// is destroyed, and then all go at once; Node has nothing to destroy.
class CellStore {
private:
    // Aligned so that every run fills exactly one cache line.
    struct Block {
        alignas(cacheLineBytes) unsigned char runs[runsPerBlock][cacheLineBytes];
        Block* older;
    };

    Block* newest;
    int runsTaken;  // of the newest block

    // A run of free cells, at the start of a cache line.
    void* takeRun() {
        if (newest == nullptr || runsTaken == runsPerBlock) {
            Block* block = new Block;
            block->older = newest;
            newest = block;
            runsTaken = 0;
        }
        return newest->runs[runsTaken++];
    }

public:
    CellStore() : newest(nullptr), runsTaken(0) {}

    CellStore(const CellStore&) = delete;
    CellStore& operator=(const CellStore&) = delete;

    ~CellStore() {
        while (newest != nullptr) {
            Block* older = newest->older;
            delete newest;
            newest = older;
        }
    }

    // Places a cell for id after last, the last of a list of length cells:
    // right beside it while its run has room, else at the start of a new run.
    // Where a list's next cell goes thus follows from its length alone.
    Node* place(int id, Node* last, int length) {
        void* where = length % cellsPerRun != 0 ? static_cast<void*>(last + 1) : takeRun();
        return new (where) Node(id);
    }
};

// A list gets an index once it holds this many cells, indexThreshold /
// cellsPerRun runs. Past that, walking the list costs more than asking an
// index. In the benchmark's random graph of average degree 8 this gives one
// list in 124 an index, where a threshold of 8 would give one to 55% of them
// (measured in bench/README.md). The tests lower it to reach indexed lists in
// small graphs.
#ifndef KELVOQ_INDEX_THRESHOLD
#define KELVOQ_INDEX_THRESHOLD 16
#endif
constexpr int indexThreshold = KELVOQ_INDEX_THRESHOLD;
static_assert(indexThreshold >= 1, "a list is walked up to its index");

// The index of one long list: its ids in an open-addressing hash set that is
// never more than half full, and where the list ends. Refusing a duplicate
// and appending then cost the same however long the list is.
class NeighbourIndex {
private:
    static constexpr int emptySlot = -1;
    static constexpr int groupBits = 4;
    static constexpr int slotsPerGroup = 1 << groupBits;
    static_assert(slotsPerGroup * sizeof(int) == cacheLineBytes, "a group fills a cache line");
    // A table starts with two groups and only grows, so it always has more
    // than one group, which keeps the shift in firstSlot below 64.
    static constexpr int smallestCapacityBits = groupBits + 1;

    int* slots;
    int capacityBits;  // the set has 1 << capacityBits slots
    int length;        // of the list
    Node* last;        // of the list

    std::size_t slotMask() const { return (std::size_t{1} << capacityBits) - 1; }

    // The fewest bits, bits or more, of a set that stays at most half full
    // with count ids.
    static int bitsToHold(int count, int bits) {
        while (2 * static_cast<std::size_t>(count) > (std::size_t{1} << bits)) {
            bits++;
        }
        return bits;
    }

    void insert(int id) {
        std::size_t slot = firstSlot(id, capacityBits);
        while (slots[slot] != emptySlot) {
            slot = (slot + 1) & slotMask();
        }
        slots[slot] = id;
    }

    static int* emptySlots(int bits) {
        const std::size_t count = std::size_t{1} << bits;
        int* table = new int[count];
        for (std::size_t slot = 0; slot < count; slot++) {
            table[slot] = emptySlot;
        }
        return table;
    }

public:
    // Where the search for id begins in a set of 1 << bits slots. Ids that
    // differ only in their last bits share a group, whose slots lie side by
    // side in one cache line, so that neighbours added in order of their ids
    // cost one cache miss per group. The groups themselves are spread by
    // Fibonacci hashing: the top bits of the group times 2^64 / phi.
    static std::size_t firstSlot(int id, int bits) {
        const auto group = static_cast<std::uint64_t>(id) / slotsPerGroup;
        const std::size_t firstOfGroup =
            static_cast<std::size_t>((group * 0x9E3779B97F4A7C15U) >> (64 - (bits - groupBits)));
        return firstOfGroup * slotsPerGroup + static_cast<std::size_t>(id) % slotsPerGroup;
    }

    // Indexes the list that begins at head.
    explicit NeighbourIndex(Node* head)
        : slots(nullptr), capacityBits(smallestCapacityBits), length(0), last(nullptr) {
        for (Node* cell = head; cell != nullptr; cell = cell->next) {
            last = cell;
            length++;
        }
        capacityBits = bitsToHold(length + 1, capacityBits);
        slots = emptySlots(capacityBits);
        for (const Node* cell = head; cell != nullptr; cell = cell->next) {
            insert(cell->id);
        }
    }

    NeighbourIndex(const NeighbourIndex&) = delete;
    NeighbourIndex& operator=(const NeighbourIndex&) = delete;

    ~NeighbourIndex() { delete[] slots; }

    bool contains(int id) const {
        for (std::size_t slot = firstSlot(id, capacityBits); slots[slot] != emptySlot;
             slot = (slot + 1) & slotMask()) {
            if (slots[slot] == id) {
                return true;
            }
        }
        return false;
    }

    int listLength() const { return length; }

    std::size_t slotCount() const { return std::size_t{1} << capacityBits; }

    Node* lastCell() const { return last; }

    // Makes room for count ids in all. If that runs out of memory, the index
    // is left as it was.
    void reserve(int count) {
        const int bits = bitsToHold(count, capacityBits);
        if (bits == capacityBits) {
            return;
        }
        int* const older = slots;
        const std::size_t olderCount = slotCount();
        slots = emptySlots(bits);
        capacityBits = bits;
        for (std::size_t slot = 0; slot < olderCount; slot++) {
            if (older[slot] != emptySlot) {
                insert(older[slot]);
            }
        }
        delete[] older;
    }

    void reserveOneMore() { reserve(length + 1); }

    // Records cell, just appended to the list for id, into the room reserved.
    void append(int id, Node* cell) {
        insert(id);
        last = cell;
        length++;
    }
};

class Graph {
private:
    Node** adj;
    int p_edgeCount;
    int p_vertexCount;
    CellStore cells;
    // One index pointer per vertex, null for a short list; the array itself
    // is made when the first list grows long, and only long lists read it.
    NeighbourIndex** indexes;

    // Where a list ends, and whether it already holds the id looked for.
    struct ListEnd {
        Node* last;
        int length;
        bool holdsId;
    };

    // Whether addEdge and addAdj take va, vb past their range and loop tests.
    bool takesPair(int va, int vb) const {
        return isValidVertex(va, vertexCount()) && isValidVertex(vb, vertexCount()) && va != vb;
    }

    // Writes why va, vb is not taken: out of range first, then a loop.
    void writeRefusal(const char* prefix, int va, int vb) const {
        if (!isValidVertex(va, vertexCount()) || !isValidVertex(vb, vertexCount())) {
            std::cout << prefix << va << ", " << vb;
            endOutOfBounds(vertexCount());
        } else {
            std::cout << prefix << vb << ", " << vb << "is a self-referencing loop. Abort."
                      << std::endl;
        }
    }

    static void reportDuplicate(int va, int vb) {
        std::cout << "addAdj(): duplicate adjacency " << vb << " already exists for " << va
                  << ". Ignorning add for " << vb << std::endl;
    }

    // Walks va's list looking for vb, which also finds the end. A list of
    // indexThreshold cells or more has an index, which is asked once the walk
    // has come that far; so a short list never touches the index array.
    ListEnd endOf(int va, int vb) const {
        ListEnd end{nullptr, 0, false};
        for (Node* cell = adj[va]; cell != nullptr; cell = cell->next) {
            if (cell->id == vb) {
                end.holdsId = true;
                return end;
            }
            end.last = cell;
            end.length++;
            if (end.length == indexThreshold) {
                return endFromIndex(va, vb);
            }
        }
        return end;
    }

    // What the index of va's list, which must have one, knows of its end.
    ListEnd endFromIndex(int va, int vb) const {
        const NeighbourIndex* index = indexes[va];
        return ListEnd{index->lastCell(), index->listLength(), index->contains(vb)};
    }

    // Links a new cell for vb after the end of va's list, first giving the
    // list an index if it is about to reach indexThreshold cells. Everything
    // that can run out of memory comes before the cell is linked, so a
    // failure leaves the list as it was and its index agreeing with it.
    void append(int va, int vb, const ListEnd& end) {
        NeighbourIndex* index = nullptr;
        if (end.length >= indexThreshold - 1) {
            if (indexes == nullptr) {
                indexes = new NeighbourIndex*[p_vertexCount]();
            }
            if (indexes[va] == nullptr) {
                indexes[va] = new NeighbourIndex(adj[va]);
            }
            index = indexes[va];
            index->reserveOneMore();
        }
        Node* cell = cells.place(vb, end.last, end.length);
        if (end.last == nullptr) {
            adj[va] = cell;
        } else {
            end.last->next = cell;
        }
        if (index != nullptr) {
            index->append(vb, cell);
        }
    }

    // Built from an edge array, the graph first sorts the ends of the edges
    // by vertex, in the order of the edges at each vertex, then fills one
    // list after the other as addAdj would. Each list's runs then follow one
    // another in memory, and its walks touch only the cells just placed,
    // where edge by edge every insertion walks two lists far apart.

    // The ends of the edges that addEdge takes past its tests, sorted by the
    // vertex they leave and, at each vertex, in the order of the edges: the
    // ends at v are ends[firstEnd[v]] up to ends[firstEnd[v + 1] - 1], each
    // the vertex at the other end. They are counted first, then filled in
    // from the last edge back. An end takes 4 bytes where its cell takes 16,
    // so sorting jumps about a table a quarter the size of the cells.
    int* sortedEnds(const int* edges, const int* edgesEnd, std::uint32_t* firstEnd) const {
        for (const int* edge = edges; edge != edgesEnd; edge += 2) {
            if (takesPair(edge[0], edge[1])) {
                firstEnd[edge[0]]++;
                firstEnd[edge[1]]++;
            }
        }
        // From here on firstEnd[v] is one past v's last end, until the ends
        // are filled in from the back.
        std::uint32_t endCount = 0;
        for (int v = 0; v < vertexCount(); v++) {
            endCount += firstEnd[v];
            firstEnd[v] = endCount;
        }
        firstEnd[vertexCount()] = endCount;
        int* ends = new int[endCount];
        for (const int* edge = edgesEnd; edge != edges;) {
            edge -= 2;
            if (takesPair(edge[0], edge[1])) {
                ends[--firstEnd[edge[0]]] = edge[1];
                ends[--firstEnd[edge[1]]] = edge[0];
            }
        }
        return ends;
    }

    // An end that repeats an edge of an earlier end at the same vertex.
    static constexpr int repeatedEnd = -1;

    // Fills every list from its ends, as addAdj does, marking the ends that
    // are already in their list; returns how many there were. A list that
    // has its index asks it at once, without walking to it first.
    std::uint32_t addSortedEnds(const std::uint32_t* firstEnd, int* ends) {
        std::uint32_t repeats = 0;
        for (int v = 0; v < vertexCount(); v++) {
            int length = 0;
            for (std::uint32_t at = firstEnd[v]; at != firstEnd[v + 1]; at++) {
                const ListEnd end =
                    length >= indexThreshold ? endFromIndex(v, ends[at]) : endOf(v, ends[at]);
                if (end.holdsId) {
                    ends[at] = repeatedEnd;
                    repeats++;
                } else {
                    append(v, ends[at], end);
                    if (++length == indexThreshold) {
                        // Its index was just made: room for all its ends at once.
                        indexes[v]->reserve(static_cast<int>(firstEnd[v + 1] - firstEnd[v]));
                    }
                }
            }
        }
        return repeats;
    }

    // Writes, edge by edge, what addEdge writes for the edges of the array:
    // a refusal, or the two lines of an edge that came before. An edge's
    // ends are at its two vertices the first not yet passed, so firstEnd is
    // used up.
    void writeMessages(const int* edges, const int* edgesEnd, std::uint32_t* firstEnd,
                       const int* ends) const {
        for (const int* edge = edges; edge != edgesEnd; edge += 2) {
            if (!takesPair(edge[0], edge[1])) {
                writeRefusal("AddEdge: edge ", edge[0], edge[1]);
                continue;
            }
            const std::uint32_t at = firstEnd[edge[0]]++;
            firstEnd[edge[1]]++;
            if (ends[at] == repeatedEnd) {
                reportDuplicate(edge[0], edge[1]);
                reportDuplicate(edge[1], edge[0]);
            }
        }
    }

public:
    // A count of zero or less gives a graph without vertices.
    explicit Graph(int N)
        : adj(nullptr), p_edgeCount(0), p_vertexCount(N > 0 ? N : 0), indexes(nullptr) {
        adj = new Node*[p_vertexCount]();
    }

    // A graph of N vertices filled from the E edges edges[2k], edges[2k + 1]:
    // the same lists, cell for cell, the same counts and the same messages
    // as Graph(N) followed by addEdge for each edge in turn. The array is
    // only read. Delegating to Graph(N) makes the graph whole before any
    // edge is read, so that if memory runs out part way its destructor
    // releases what was taken; the two tables of the build are released here.
    Graph(int N, int E, const int* edges) : Graph(N) {
        if (E <= 0 || edges == nullptr) {
            return;
        }
        const int* const edgesEnd = edges + 2 * static_cast<std::size_t>(E);
        std::uint32_t* firstEnd = nullptr;
        int* ends = nullptr;
        try {
            firstEnd = new std::uint32_t[static_cast<std::size_t>(p_vertexCount) + 1]();
            ends = sortedEnds(edges, edgesEnd, firstEnd);
            const std::uint32_t endCount = firstEnd[p_vertexCount];
            const std::uint32_t repeats = addSortedEnds(firstEnd, ends);
            p_edgeCount = static_cast<int>((endCount - repeats) / 2);
            if (repeats > 0 || endCount / 2 < static_cast<std::uint32_t>(E)) {
                writeMessages(edges, edgesEnd, firstEnd, ends);
            }
        } catch (...) {
            delete[] firstEnd;
            delete[] ends;
            throw;
        }
        delete[] firstEnd;
        delete[] ends;
    }

    Graph(const Graph&) = delete;
    Graph& operator=(const Graph&) = delete;

    // The cells go with their blocks, as cells is destroyed.
    ~Graph() {
        if (indexes != nullptr) {
            for (int v = 0; v < p_vertexCount; v++) {
                delete indexes[v];
            }
            delete[] indexes;
        }
        delete[] adj;
    }

    void addEdge(int va, int vb) {
        if (!takesPair(va, vb)) {
            writeRefusal("AddEdge: edge ", va, vb);
            return;
        }
        // The two walks do not depend on each other, but the first ends on a
        // branch that waits for memory: asking for vb's first run before it
        // lets the cache misses of both walks overlap.
        __builtin_prefetch(adj[vb]);
        const bool addedForward = addAdj(va, vb);
        const bool addedBackward = addAdj(vb, va);
        // An edge that was already there in both directions is not counted again.
        if (addedForward || addedBackward) {
            p_edgeCount++;
        }
    }

    // Appends vb to va's list; the result tells whether a cell was added.
    // It costs the same however many neighbours va has: a list shorter than
    // indexThreshold cells is walked, a longer one, or one of exactly that
    // length, has an index. Inlined into addEdge, so that no call stands
    // between its two walks.
    [[gnu::always_inline]] bool addAdj(int va, int vb) {
        if (!takesPair(va, vb)) {
            writeRefusal("addAdj: adjacency ", va, vb);
            return false;
        }
        const ListEnd end = endOf(va, vb);
        if (end.holdsId) {
            reportDuplicate(va, vb);
            return false;
        }
        append(va, vb, end);
        return true;
    }

    // Through a const graph the cells can be read but not relinked.
    const Node* getAdjVertices(int vid) const {
        if (!isValidVertex(vid, vertexCount())) {
            std::cout << "getAdjVertices: vertex " << vid;
            endOutOfBounds(vertexCount());
            return nullptr;
        }
        return adj[vid];
    }

    Node* getAdjVertices(int vid) {
        return const_cast<Node*>(std::as_const(*this).getAdjVertices(vid));
    }

    int vertexCount() const { return p_vertexCount; }

    int edgeCount() const { return p_edgeCount; }

    int degree(int vid) const {
        if (!isValidVertex(vid, vertexCount())) {
            std::cout << "degree: vertex " << vid;
            endOutOfBounds(vertexCount());
            return 0;
        }
        // A long list's index knows its length; a short list is counted.
        if (indexes != nullptr && indexes[vid] != nullptr) {
            return indexes[vid]->listLength();
        }
        int length = 0;
        for (const Node* cell = adj[vid]; cell != nullptr; cell = cell->next) {
            length++;
        }
        return length;
    }

    void printAdj() const {
        std::cout << "\nAdjacencies: All Vertices and their respective adj lists:" << std::endl;
        for (int v = 0; v < vertexCount(); v++) {
            std::cout << v << ": ";
            for (const Node* cell = adj[v]; cell != nullptr; cell = cell->next) {
                std::cout << cell->id << ", ";
            }
            std::cout << std::endl;
        }
    }
};

// Which vertices a depth-first search from one root reaches, and from which
// vertex each of them was entered.
class Paths {
private:
    int rootVid;
    int N;
    bool* wasVisited;
    int* fromVertex;

    // A vertex being searched, and the cell of its list to look at next.
    struct Frame {
        int vid;
        const Node* next;
    };

public:
    Paths(const Graph* g, int vid)
        : rootVid(vid), N(g->vertexCount()), wasVisited(nullptr), fromVertex(nullptr) {
        if (!isValidVertex(vid, N)) {
            std::cout << "DepthFirstPaths constructor: vertex " << vid;
            endOutOfBounds(N);
            throw std::invalid_argument(
                "DepthFirstPaths constructor: root vertex is out of range. Abort.");
        }
        // The destructor does not run for an object whose constructor throws,
        // so tables already taken are released here when memory runs out.
        try {
            wasVisited = new bool[N];
            fromVertex = new int[N];
            for (int v = 0; v < N; v++) {
                wasVisited[v] = false;
                fromVertex[v] = -1;
            }
            dfs(g, vid);
        } catch (...) {
            delete[] wasVisited;
            delete[] fromVertex;
            throw;
        }
    }

    Paths(const Paths&) = delete;
    Paths& operator=(const Paths&) = delete;

    ~Paths() {
        delete[] wasVisited;
        delete[] fromVertex;
    }

    // Enters vertices depth first in the order of their lists, as a recursive
    // search would, but keeps its frames on the free store so that a search
    // as deep as the graph cannot overflow the call stack. Each vertex is
    // entered at most once and the root is pushed once, so N frames suffice.
    void dfs(const Graph* g, int vid) {
        if (!isValidVertex(vid, N)) {
            std::cout << "dfs(): vertex " << vid;
            endOutOfBounds(N);
            return;
        }
        Frame* stack = new Frame[N];
        int depth = 0;
        wasVisited[vid] = true;
        stack[depth++] = Frame{vid, g->getAdjVertices(vid)};
        while (depth > 0) {
            Frame& top = stack[depth - 1];
            // Most cells lead back to vertices already entered; passing over
            // them in a tight loop keeps the frame out of the way.
            const Node* cell = top.next;
            while (cell != nullptr && isValidVertex(cell->id, N) && wasVisited[cell->id]) {
                cell = cell->next;
            }
            if (cell == nullptr) {
                depth--;
                continue;
            }
            top.next = cell->next;
            const int w = cell->id;
            // Only a graph larger than the one this search was built for can
            // hold such a vertex; it is reported as the recursive step would.
            if (!isValidVertex(w, N)) {
                std::cout << "dfs(): vertex " << w;
                endOutOfBounds(N);
                continue;
            }
            wasVisited[w] = true;
            fromVertex[w] = top.vid;
            stack[depth++] = Frame{w, g->getAdjVertices(w)};
        }
        delete[] stack;
    }

    bool hasPathTo(int vb) const {
        if (!isValidVertex(vb, N)) {
            std::cout << "hasPathTo(): vertex " << vb;
            endOutOfBounds(N);
            return false;
        }
        return wasVisited[vb];
    }

    // The vertex from which vb was entered; -1 for the root, for a vertex not
    // reached and for a vertex out of range.
    int fromVertexOf(int vb) const { return isValidVertex(vb, N) ? fromVertex[vb] : -1; }

    int rootVertex() const { return rootVid; }
};

// Reads an int from standard input, asking again after every line that does
// not begin with one. The caller writes the first question.
int getIntegerInput() {
    int num = 0;
    std::cin >> num;
    while (std::cin.fail()) {
        // Past the end of input, or on a broken stream, no retry can succeed.
        if (std::cin.eof() || std::cin.bad()) {
            throw std::runtime_error(
                "getIntegerInput: standard input ended before an integer was read");
        }
        std::cin.clear();
        std::cin.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
        std::cout << "That's not an integer - please try again: ";
        std::cin >> num;
    }
    return num;
}

#ifndef KELVOQ_NO_MAIN
// main catches nothing on purpose: the data are fixed, so the search cannot be
// given a bad root, and running out of memory ends the program abnormally.
int main() {  // NOLINT(bugprone-exception-escape)
    std::cout << "Kelvoq - Print all ajacencies \n";
    Graph* gPtr = new Graph(9);
    gPtr->addEdge(0, 1);
    gPtr->addEdge(1, 3);
    gPtr->addEdge(1, 4);
    gPtr->addEdge(0, 2);
    gPtr->addEdge(2, 5);
    gPtr->addEdge(2, 6);
    std::cout << "here is your graph:" << std::endl;
    gPtr->printAdj();

    std::cout << "\nThese vertices can be reached from vertex 4:...." << std::endl;
    Paths p(gPtr, 4);
    for (int i = 0; i < gPtr->vertexCount(); i++) {
        if (p.hasPathTo(i)) {
            std::cout << i << ", ";
        }
    }
    delete gPtr;

    // Each line was flushed as it was written, so a failed write has marked
    // the stream; a transcript that was lost is a failed run.
    std::cout.flush();
    if (!std::cout) {
        std::cerr << "kelvoq: cannot write to standard output" << std::endl;
        return 1;
    }
    return 0;
}
#endif
