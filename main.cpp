// Kelvoq: an undirected graph kept as one linked adjacency list per vertex,
// its listing, and the vertices a depth-first search reaches from a root.

#include <cstddef>
#include <cstdint>
#include <iostream>
#include <limits>
#include <new>
#include <stdexcept>
#include <utility>

// GCC and Clang can be asked to inline a function and to fetch memory ahead
// of its use; another compiler builds the program without either.
#if defined(__GNUC__)
#define KELVOQ_ALWAYS_INLINE [[gnu::always_inline]]
#else
#define KELVOQ_ALWAYS_INLINE
#endif

void prefetch(const void* address) {
#if defined(__GNUC__)
    __builtin_prefetch(address);
#else
    static_cast<void>(address);
#endif
}

// A vertex is valid when it lies in 0 .. vertexCount - 1.
bool isValidVertex(int vid, int vertexCount) { return vid >= 0 && vid < vertexCount; }

// Whether addEdge and addAdj take va, vb past their range and loop tests.
bool takesPair(int va, int vb, int vertexCount) {
    return isValidVertex(va, vertexCount) && isValidVertex(vb, vertexCount) && va != vb;
}

// Ends the line by which an operation rejects a vertex out of range; the
// caller has already written its own prefix and the offending values.
void endOutOfBounds(int vertexCount) {
    std::cout << "is out of bounds 0, " << vertexCount - 1 << ". Abort." << std::endl;
}

// Writes why addEdge or addAdj does not take va, vb: out of range first,
// then a loop.
void writeRefusal(const char* prefix, int va, int vb, int vertexCount) {
    if (!isValidVertex(va, vertexCount) || !isValidVertex(vb, vertexCount)) {
        std::cout << prefix << va << ", " << vb;
        endOutOfBounds(vertexCount);
    } else {
        std::cout << prefix << vb << ", " << vb << "is a self-referencing loop. Abort."
                  << std::endl;
    }
}

// Writes that va's list holds vb already.
void writeDuplicate(int va, int vb) {
    std::cout << "addAdj(): duplicate adjacency " << vb << " already exists for " << va
              << ". Ignorning add for " << vb << std::endl;
}

// One cell of an adjacency list.
class Node {
public:
    int id;
    Node* next;

    explicit Node(int _id) : id(_id), next(nullptr) {}
};

// An array on the free store that goes with its owner, so that an owner whose
// constructor throws part way still releases what it had taken.
template <typename T> class OwnedArray {
private:
    T* items;

public:
    explicit OwnedArray(std::size_t count) : items(new T[count]) {}

    OwnedArray(const OwnedArray&) = delete;
    OwnedArray& operator=(const OwnedArray&) = delete;

    ~OwnedArray() { delete[] items; }

    T& operator[](std::size_t at) const { return items[at]; }
};

// Walking lists is most of what the graph costs, to refuse a duplicate and to
// search, and a walk costs what it misses in the cache. So a list's cells lie
// side by side in pieces that each start a cache line: runs of one line while
// the list is short, then chunks that grow, so that a long list is walked
// nearly like an array. Pieces are carved from large blocks, and a graph is
// released one block at a time.
constexpr int cacheLineBytes = 64;
constexpr int cellsPerRun = cacheLineBytes / static_cast<int>(sizeof(Node));
// How many runs, lines of cells, a block holds: see bench/README.md for how
// it was chosen.
constexpr int runsPerBlock = 1024;

// The number of whole runs that hold cellCount cells, in cells.
constexpr int inWholeRuns(int cellCount) {
    return (cellCount + cellsPerRun - 1) / cellsPerRun * cellsPerRun;
}

// An arena of cells: hands out pieces of room for cells side by side, each
// at the start of a cache line, and releases them all at once; a cell never
// moves or goes before.
class CellStore {
private:
    // Only its size and alignment are used: cells are placed in it.
    struct alignas(cacheLineBytes) Line {
        // cppcheck-suppress unusedStructMember
        unsigned char bytes[cacheLineBytes];
    };

    struct Block {
        OwnedArray<Line> lines;
        Block* older;

        Block(int lineCount, Block* olderBlock)
            : lines(static_cast<std::size_t>(lineCount)), older(olderBlock) {}
    };

    // A piece larger than this gets a block of its own, so that it never
    // leaves much of a block unused.
    static constexpr int largestSharedLines = runsPerBlock / 4;

    Block* newest;   // that pieces are carved from
    int linesTaken;  // of newest
    Block* large;    // pieces of a block each, the newest first

    static void release(Block* block) {
        while (block != nullptr) {
            Block* older = block->older;
            delete block;
            block = older;
        }
    }

public:
    CellStore() : newest(nullptr), linesTaken(0), large(nullptr) {}

    CellStore(const CellStore&) = delete;
    CellStore& operator=(const CellStore&) = delete;

    // Node has nothing to destroy, so the blocks go as they are.
    ~CellStore() {
        release(newest);
        release(large);
    }

    // Room for cellCount cells at the start of a cache line. What is left of
    // a block too small for them stays unused.
    void* take(int cellCount) {
        const int lineCount = inWholeRuns(cellCount) / cellsPerRun;
        if (lineCount > largestSharedLines) {
            large = new Block(lineCount, large);
            return &large->lines[0];
        }
        if (newest == nullptr || linesTaken + lineCount > runsPerBlock) {
            newest = new Block(runsPerBlock, newest);
            linesTaken = 0;
        }
        void* piece = &newest->lines[linesTaken];
        linesTaken += lineCount;
        return piece;
    }
};

// A list is long once it holds this many cells: it is then looked into
// through an index, since walking it would cost more (bench/README.md has
// the measurements), and takes its cells in chunks. The tests lower it, and
// the cap below, to reach long lists and large chunks in small graphs.
#ifndef KELVOQ_INDEX_THRESHOLD
#define KELVOQ_INDEX_THRESHOLD 16
#endif
constexpr int indexThreshold = KELVOQ_INDEX_THRESHOLD;
static_assert(indexThreshold >= 1, "an empty list needs no index");

// A long list's chunks start as large as the list when it grew long, and
// double up to this many cells: larger chunks are walked faster but leave
// more room unused at a list's end (bench/README.md has the measurements).
#ifndef KELVOQ_CHUNK_CAP
#define KELVOQ_CHUNK_CAP 256
#endif
constexpr int chunkCapCells = KELVOQ_CHUNK_CAP;
constexpr int firstChunkCells = inWholeRuns(indexThreshold);
static_assert(chunkCapCells >= firstChunkCells && chunkCapCells % cellsPerRun == 0,
              "chunks grow in whole runs");

// The ids of one long list in an open-addressing hash set that is never more
// than half full, so that refusing a duplicate costs the same however long
// the list is. It is made when the list is first looked into, so that a list
// filled in bulk and then only read never needs one.
class NeighbourIndex {
private:
    static constexpr int emptySlot = -1;
    static constexpr int groupBits = 4;
    static constexpr int slotsPerGroup = 1 << groupBits;

    // The slots of one group share one cache line; a group starts empty.
    struct alignas(cacheLineBytes) Group {
        int slots[slotsPerGroup];

        // cppcheck-suppress uninitMemberVar ; the loop fills every slot
        Group() {
            for (int& entry : slots) {
                entry = emptySlot;
            }
        }
    };
    static_assert(sizeof(Group) == cacheLineBytes, "a group fills a cache line");

    // A table starts with two groups and only grows, so it always has more
    // than one group, which keeps the shift in firstSlot below 64.
    static constexpr int smallestCapacityBits = groupBits + 1;

    Group* groups;
    int capacityBits;  // the set has 1 << capacityBits slots

    std::size_t slotMask() const { return (std::size_t{1} << capacityBits) - 1; }

    int& slot(std::size_t at) const { return groups[at / slotsPerGroup].slots[at % slotsPerGroup]; }

    // The fewest bits, bits or more, of a set that stays at most half full
    // with count ids.
    static int bitsToHold(int count, int bits) {
        while (2 * static_cast<std::size_t>(count) > (std::size_t{1} << bits)) {
            bits++;
        }
        return bits;
    }

    static Group* emptyGroups(int bits) {
        return new Group[(std::size_t{1} << bits) / slotsPerGroup];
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

    // An index not made yet, which holds nothing and has no table.
    NeighbourIndex() : groups(nullptr), capacityBits(smallestCapacityBits) {}

    NeighbourIndex(const NeighbourIndex&) = delete;
    NeighbourIndex& operator=(const NeighbourIndex&) = delete;

    ~NeighbourIndex() { delete[] groups; }

    bool isMade() const { return groups != nullptr; }

    // Makes the table of an index not made yet: the ids of the list that
    // begins at first, with room for count ids. If that runs out of memory,
    // the index is left as it was.
    void make(const Node* first, int count) {
        const int bits = bitsToHold(count, smallestCapacityBits);
        groups = emptyGroups(bits);
        capacityBits = bits;
        for (const Node* cell = first; cell != nullptr; cell = cell->next) {
            insert(cell->id);
        }
    }

    bool contains(int id) const {
        for (std::size_t at = firstSlot(id, capacityBits); slot(at) != emptySlot;
             at = (at + 1) & slotMask()) {
            if (slot(at) == id) {
                return true;
            }
        }
        return false;
    }

    std::size_t slotCount() const { return std::size_t{1} << capacityBits; }

    // Where slot at lies in memory, for the tests of the layout.
    const int* slotAddress(std::size_t at) const { return &slot(at); }

    // Makes room for count ids in all. If that runs out of memory, the index
    // is left as it was.
    void reserve(int count) {
        const int bits = bitsToHold(count, capacityBits);
        if (bits == capacityBits) {
            return;
        }
        Group* const older = groups;
        const std::size_t olderGroups = slotCount() / slotsPerGroup;
        groups = emptyGroups(bits);
        capacityBits = bits;
        for (std::size_t group = 0; group < olderGroups; group++) {
            for (int id : older[group].slots) {
                if (id != emptySlot) {
                    insert(id);
                }
            }
        }
        delete[] older;
    }

    // Adds id, which it must not hold, into the room reserved.
    void insert(int id) {
        std::size_t at = firstSlot(id, capacityBits);
        while (slot(at) != emptySlot) {
            at = (at + 1) & slotMask();
        }
        slot(at) = id;
    }
};

// Where a list ends: its last cell, null while the list is empty, and its
// length.
struct ListTail {
    Node* last;
    int length;
};

// What looking for an id in a list found: whether the list holds it, and
// where the list ends, for the cell that would follow.
struct Lookup {
    bool holdsId;
    ListTail tail;
};

// A list of indexThreshold cells or more: beside its cells, where it begins
// and ends, the room left in its last piece, and its index. When the piece
// is full it takes a chunk twice the size of the one before, up to
// chunkCapCells.
class LongList {
private:
    Node* first;
    ListTail tail;
    int room;            // for cells after the last, in its piece
    int nextChunkCells;  // how large a chunk it takes next
    NeighbourIndex index;

public:
    // The long list that a short list becomes, from its first cell to its
    // tail, as its next cell is about to be appended.
    LongList(Node* shortFirst, const ListTail& shortTail)
        : first(shortFirst), tail(shortTail),
          room(inWholeRuns(shortTail.length) - shortTail.length), nextChunkCells(firstChunkCells) {}

    Node* firstCell() const { return first; }

    const ListTail& listTail() const { return tail; }

    // Whether the list holds id; the index is made, with room for one more
    // id, the first time it is asked. Once made, it holds every id of the
    // list.
    bool contains(int id) {
        if (!index.isMade()) {
            index.make(first, tail.length + 1);
        }
        return index.contains(id);
    }

    // Makes room for count cells in all: one chunk for those that the last
    // piece cannot take.
    void reserveCells(int count) {
        const int beyond = count - tail.length - room;
        if (beyond > 0) {
            nextChunkCells = inWholeRuns(beyond);
        }
    }

    // Appends a cell for id, which the list must not hold, and tells where it
    // went. Everything that can run out of memory comes before the cell is
    // linked, so a failure leaves the list as it was and its index agreeing
    // with it.
    Node* append(int id, CellStore& cells) {
        if (index.isMade()) {
            index.reserve(tail.length + 1);
        }
        void* where = room > 0 ? static_cast<void*>(tail.last + 1) : cells.take(nextChunkCells);
        Node* cell = new (where) Node(id);
        if (room == 0) {
            room = nextChunkCells;
            nextChunkCells =
                nextChunkCells < chunkCapCells / 2 ? 2 * nextChunkCells : chunkCapCells;
        }
        room--;
        if (tail.last == nullptr) {
            first = cell;
        } else {
            tail.last->next = cell;
        }
        tail = ListTail{cell, tail.length + 1};
        if (index.isMade()) {
            index.insert(id);
        }
        return cell;
    }
};

// The head of one list: its first cell while the list is short, or its
// LongList, told apart by the lowest bit of the address, which the alignment
// of both leaves free. So a list's head alone says how to look into it.
class ListHead {
private:
    static constexpr int longTag = 1;
    static_assert(alignof(Node) > longTag && alignof(LongList) > longTag, "the tag bit is free");

    // Where the head points, one byte further for a LongList.
    char* tagged;

public:
    ListHead() : tagged(nullptr) {}

    explicit ListHead(Node* first) : tagged(reinterpret_cast<char*>(first)) {}

    explicit ListHead(LongList* list) : tagged(reinterpret_cast<char*>(list) + longTag) {}

    bool isLong() const { return (reinterpret_cast<std::uintptr_t>(tagged) & longTag) != 0; }

    // The first cell of a short list, null while it is empty.
    Node* shortFirst() const { return reinterpret_cast<Node*>(tagged); }

    LongList* longList() const { return reinterpret_cast<LongList*>(tagged - longTag); }

    // An address in the cell or the LongList that the head points to.
    const void* target() const { return tagged; }
};

// The neighbours that an edge array gives each vertex, for the edges that
// addEdge takes past its tests: sorted by vertex and, at each vertex, in the
// order of the edges, like the rows of a compressed sparse matrix.
//
// The bulk constructor fills one list after the other from it, so that each
// list's cells follow one another and are written once, where edge by edge
// every insertion looks into two lists far apart. A neighbour
// takes 4 bytes where a cell takes 16, so the sort scatters its writes over a
// table a quarter the size of the cells. The edges are read twice, and once
// more to write the messages, so the array must not change meanwhile.
class NeighbourTable {
private:
    int vertexCount;
    // Vertex v's neighbours are neighbours[first[v]] up to
    // neighbours[first[v + 1] - 1].
    OwnedArray<std::uint32_t> first;
    // Per vertex, the next of its neighbours that a pass over the edges has
    // not come to yet.
    OwnedArray<std::uint32_t> cursor;
    OwnedArray<int> neighbours;

    // Fills first from the edges that are taken; tells how many neighbours
    // they give in all.
    std::uint32_t countNeighbours(const int* edges, std::size_t edgeCount) const {
        for (int v = 0; v <= vertexCount; v++) {
            first[v] = 0;
        }
        for (std::size_t k = 0; k < edgeCount; k++) {
            if (takesPair(edges[2 * k], edges[2 * k + 1], vertexCount)) {
                first[edges[2 * k] + 1]++;
                first[edges[2 * k + 1] + 1]++;
            }
        }
        for (int v = 0; v < vertexCount; v++) {
            first[v + 1] += first[v];
        }
        return first[vertexCount];
    }

    void rewind() const {
        for (int v = 0; v < vertexCount; v++) {
            cursor[v] = first[v];
        }
    }

public:
    // A neighbour that repeats an earlier one of the same vertex.
    static constexpr int repeated = -1;

    // The neighbours are counted while first is filled, and then sorted.
    NeighbourTable(int graphVertexCount, const int* edges, std::size_t edgeCount)
        : vertexCount(graphVertexCount), first(static_cast<std::size_t>(vertexCount) + 1),
          cursor(static_cast<std::size_t>(vertexCount)),
          neighbours(countNeighbours(edges, edgeCount)) {
        rewind();
        for (std::size_t k = 0; k < edgeCount; k++) {
            const int va = edges[2 * k];
            const int vb = edges[2 * k + 1];
            if (takesPair(va, vb, vertexCount)) {
                neighbours[cursor[va]++] = vb;
                neighbours[cursor[vb]++] = va;
            }
        }
    }

    // How many neighbours in all: two for each edge taken.
    std::uint32_t size() const { return first[vertexCount]; }

    // Where v's neighbours begin, for v from 0 up to the vertex count, where
    // the table ends.
    std::uint32_t firstOf(int v) const { return first[v]; }

    int& neighbour(std::uint32_t at) { return neighbours[at]; }

    // Writes, edge by edge, what addEdge writes for the edges of the array:
    // a refusal, or the two lines of an edge that came before. An edge's
    // neighbours are, at its two vertices, the first not yet passed.
    void writeMessages(const int* edges, std::size_t edgeCount) const {
        rewind();
        for (std::size_t k = 0; k < edgeCount; k++) {
            const int va = edges[2 * k];
            const int vb = edges[2 * k + 1];
            if (!takesPair(va, vb, vertexCount)) {
                writeRefusal("AddEdge: edge ", va, vb, vertexCount);
                continue;
            }
            const std::uint32_t at = cursor[va]++;
            cursor[vb]++;
            if (neighbours[at] == repeated) {
                writeDuplicate(va, vb);
                writeDuplicate(vb, va);
            }
        }
    }
};

// A set of vertices, one bit each.
class VertexBits {
private:
    static constexpr int bitsPerWord = 64;
    OwnedArray<std::uint64_t> words;

    static std::uint64_t bit(int v) { return std::uint64_t{1} << (v % bitsPerWord); }

public:
    // An empty set, for vertices from 0 to vertexCount - 1.
    explicit VertexBits(int vertexCount)
        : words(static_cast<std::size_t>(vertexCount) / bitsPerWord + 1) {
        for (std::size_t at = 0; at <= static_cast<std::size_t>(vertexCount) / bitsPerWord; at++) {
            words[at] = 0;
        }
    }

    bool contains(int v) const { return (words[v / bitsPerWord] & bit(v)) != 0; }

    void add(int v) { words[v / bitsPerWord] |= bit(v); }

    void remove(int v) { words[v / bitsPerWord] &= ~bit(v); }
};

// The lists of a graph, one per vertex, in insertion order. It checks
// nothing: its caller has checked every vertex and id it is given.
class AdjacencyLists {
private:
    OwnedArray<ListHead> heads;
    CellStore cells;
    int count;  // of lists

    // Looks for id in v's list: a short list is walked, fewer than
    // indexThreshold cells; a long one asks its index.
    Lookup lookUp(int v, int id) {
        const ListHead head = heads[v];
        if (head.isLong()) {
            LongList* list = head.longList();
            return Lookup{list->contains(id), list->listTail()};
        }
        Lookup lookup{false, ListTail{nullptr, 0}};
        for (Node* cell = head.shortFirst(); cell != nullptr; cell = cell->next) {
            if (cell->id == id) {
                lookup.holdsId = true;
                return lookup;
            }
            lookup.tail = ListTail{cell, lookup.tail.length + 1};
        }
        return lookup;
    }

    // Links a new cell for id after tail, where v's list ends, and tells
    // where it went. A short list puts it right beside its last cell while
    // that run has room, else at the start of a new run; so where its next
    // cell goes follows from its length alone. The list becomes long as its
    // indexThreshold-th cell comes. Inlined into addEdge and the bulk fill,
    // which the compiler would not do on its own: most cells take the short
    // path, which costs less than a call (bench/README.md has the counts).
    KELVOQ_ALWAYS_INLINE Node* append(int v, int id, const ListTail& tail) {
        ListHead& head = heads[v];
        if (head.isLong() || tail.length + 1 == indexThreshold) {
            return appendToLong(head, id, tail);
        }
        void* where = tail.length % cellsPerRun != 0 ? static_cast<void*>(tail.last + 1)
                                                     : cells.take(cellsPerRun);
        Node* cell = new (where) Node(id);
        if (tail.last == nullptr) {
            head = ListHead(cell);
        } else {
            tail.last->next = cell;
        }
        return cell;
    }

    // Appends to a long list, or to the short list that this cell makes
    // long.
    Node* appendToLong(ListHead& head, int id, const ListTail& tail) {
        if (!head.isLong()) {
            head = ListHead(new LongList(head.shortFirst(), tail));
        }
        return head.longList()->append(id, cells);
    }

    // The bulk fill of a row too short for its list to grow long: each
    // neighbour is looked for in the cells just written, which the cache
    // still holds, as addAdj would look. Tells how many neighbours repeat.
    std::uint32_t fillShortRow(NeighbourTable& table, int v) {
        std::uint32_t repeats = 0;
        for (std::uint32_t at = table.firstOf(v); at < table.firstOf(v + 1); at++) {
            int& id = table.neighbour(at);
            if (!appendIfAbsent(v, id)) {
                id = NeighbourTable::repeated;
                repeats++;
            }
        }
        return repeats;
    }

    // The bulk fill of a longer row: its repeats are found first, by a bit
    // per vertex, so that a list that grows long takes one chunk for all its
    // neighbours and never needs its index while it is filled. inRow is
    // empty again when it returns.
    std::uint32_t fillLongRow(NeighbourTable& table, int v, VertexBits& inRow) {
        std::uint32_t repeats = 0;
        int distinct = 0;
        for (std::uint32_t at = table.firstOf(v); at < table.firstOf(v + 1); at++) {
            int& id = table.neighbour(at);
            if (inRow.contains(id)) {
                id = NeighbourTable::repeated;
                repeats++;
            } else {
                inRow.add(id);
                distinct++;
            }
        }
        ListTail tail{nullptr, 0};
        for (std::uint32_t at = table.firstOf(v); at < table.firstOf(v + 1); at++) {
            const int id = table.neighbour(at);
            if (id == NeighbourTable::repeated) {
                continue;
            }
            inRow.remove(id);
            tail = ListTail{append(v, id, tail), tail.length + 1};
            if (tail.length == indexThreshold) {
                heads[v].longList()->reserveCells(distinct);
            }
        }
        return repeats;
    }

public:
    explicit AdjacencyLists(int listCount)
        : heads(static_cast<std::size_t>(listCount)), count(listCount) {}

    AdjacencyLists(const AdjacencyLists&) = delete;
    AdjacencyLists& operator=(const AdjacencyLists&) = delete;

    // The cells go with their blocks, as cells is destroyed.
    ~AdjacencyLists() {
        for (int v = 0; v < count; v++) {
            if (heads[v].isLong()) {
                // The analyzer cannot follow the tag, so it takes a cell for a LongList.
                // NOLINTNEXTLINE(clang-analyzer-unix.MismatchedDeallocator)
                delete heads[v].longList();
            }
        }
    }

    Node* first(int v) const {
        const ListHead head = heads[v];
        return head.isLong() ? head.longList()->firstCell() : head.shortFirst();
    }

    // Asks for what v's head points to ahead of a walk of its list.
    void prefetchHead(int v) const { prefetch(heads[v].target()); }

    // A long list knows its length; a short list is counted.
    int length(int v) const {
        const ListHead head = heads[v];
        if (head.isLong()) {
            return head.longList()->listTail().length;
        }
        int cellCount = 0;
        for (const Node* cell = head.shortFirst(); cell != nullptr; cell = cell->next) {
            cellCount++;
        }
        return cellCount;
    }

    // Appends id to v's list unless the list holds it already; tells
    // whether it appended. addEdge and addAdj come here for every cell.
    KELVOQ_ALWAYS_INLINE bool appendIfAbsent(int v, int id) {
        const Lookup lookup = lookUp(v, id);
        if (lookup.holdsId) {
            return false;
        }
        append(v, id, lookup.tail);
        return true;
    }

    // Fills the lists, all still empty, from the table, as addAdj would, and
    // marks in the table the neighbours that repeat an earlier one of their
    // row; tells how many there were.
    std::uint32_t fillFrom(NeighbourTable& table) {
        VertexBits inRow(count);
        std::uint32_t repeats = 0;
        for (int v = 0; v < count; v++) {
            const bool canGrowLong = table.firstOf(v + 1) - table.firstOf(v) >= indexThreshold;
            repeats += canGrowLong ? fillLongRow(table, v, inRow) : fillShortRow(table, v);
        }
        return repeats;
    }
};

// An undirected graph of a fixed number of vertices, with every call checked:
// a call that is refused writes one line and changes nothing.
class Graph {
private:
    AdjacencyLists adj;
    int p_edgeCount;
    int p_vertexCount;

    // Appends vb to va's list unless it holds vb already, which is written;
    // tells whether it appended. Inlined into addEdge, so that no call
    // stands between its two lookups.
    KELVOQ_ALWAYS_INLINE bool addIfAbsent(int va, int vb) {
        if (adj.appendIfAbsent(va, vb)) {
            return true;
        }
        writeDuplicate(va, vb);
        return false;
    }

public:
    // A count of zero or less gives a graph without vertices.
    explicit Graph(int N) : adj(N > 0 ? N : 0), p_edgeCount(0), p_vertexCount(N > 0 ? N : 0) {}

    // A graph of N vertices filled from the E edges edges[2k], edges[2k + 1]:
    // the same lists, id for id, the same counts and the same messages
    // as Graph(N) followed by addEdge for each edge in turn. The array is
    // only read, and must not change until the constructor returns.
    // Delegating to Graph(N) makes the graph whole before any edge is read,
    // so that if memory runs out part way its destructor releases what was
    // taken.
    Graph(int N, int E, const int* edges) : Graph(N) {
        if (E <= 0 || edges == nullptr) {
            return;
        }
        const auto arrayEdgeCount = static_cast<std::size_t>(E);
        NeighbourTable table(p_vertexCount, edges, arrayEdgeCount);
        const std::uint32_t repeats = adj.fillFrom(table);
        p_edgeCount = static_cast<int>((table.size() - repeats) / 2);
        if (repeats > 0 || table.size() / 2 < arrayEdgeCount) {
            table.writeMessages(edges, arrayEdgeCount);
        }
    }

    Graph(const Graph&) = delete;
    Graph& operator=(const Graph&) = delete;

    // The lists release their cells and heads as adj is destroyed.
    ~Graph() = default;

    void addEdge(int va, int vb) {
        if (!takesPair(va, vb, vertexCount())) {
            writeRefusal("AddEdge: edge ", va, vb, vertexCount());
            return;
        }
        // The two lookups do not depend on each other, but the first ends on
        // a branch that waits for memory: asking for what vb's head points to
        // before it lets the cache misses of both overlap.
        adj.prefetchHead(vb);
        const bool addedForward = addIfAbsent(va, vb);
        const bool addedBackward = addIfAbsent(vb, va);
        // An edge that was already there in both directions is not counted again.
        if (addedForward || addedBackward) {
            p_edgeCount++;
        }
    }

    // Appends vb to va's list. It costs the same however many neighbours va
    // has: a list shorter than indexThreshold cells is walked, a longer one,
    // or one of exactly that length, has an index.
    void addAdj(int va, int vb) {
        if (!takesPair(va, vb, vertexCount())) {
            writeRefusal("addAdj: adjacency ", va, vb, vertexCount());
            return;
        }
        addIfAbsent(va, vb);
    }

    // Only the graph changes its lists: where a list's next cell goes follows
    // from its length, so a list relinked through these cells would make a
    // later insertion write into another list. Through a const graph the
    // cells can be read but not relinked.
    const Node* getAdjVertices(int vid) const {
        if (!isValidVertex(vid, vertexCount())) {
            std::cout << "getAdjVertices: vertex " << vid;
            endOutOfBounds(vertexCount());
            return nullptr;
        }
        return adj.first(vid);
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
        return adj.length(vid);
    }

    void printAdj() const {
        std::cout << "\nAdjacencies: All Vertices and their respective adj lists:" << std::endl;
        for (int v = 0; v < vertexCount(); v++) {
            std::cout << v << ": ";
            for (const Node* cell = adj.first(v); cell != nullptr; cell = cell->next) {
                std::cout << cell->id << ", ";
            }
            std::cout << std::endl;
        }
    }
};

// A vertex being searched, and the cell of its list to look at next.
struct Frame {
    int vid;
    const Node* next;
};

// The frames of a search in progress, kept on the free store so that a search
// as deep as the graph cannot overflow the call stack, and released however
// the search ends.
class FrameStack {
private:
    OwnedArray<Frame> frames;
    int depth;

public:
    explicit FrameStack(int capacity) : frames(static_cast<std::size_t>(capacity)), depth(0) {}

    bool empty() const { return depth == 0; }

    Frame& top() const { return frames[depth - 1]; }

    void push(const Frame& frame) { frames[depth++] = frame; }

    void pop() { depth--; }
};

// Which vertices a depth-first search from one root reaches, and from which
// vertex each of them was entered.
class Paths {
private:
    int rootVid;
    int N;
    bool* wasVisited;
    int* fromVertex;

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
    // search would. Each vertex is entered at most once and the root is
    // pushed once, so N frames suffice.
    void dfs(const Graph* g, int vid) {
        if (!isValidVertex(vid, N)) {
            std::cout << "dfs(): vertex " << vid;
            endOutOfBounds(N);
            return;
        }
        FrameStack stack(N);
        wasVisited[vid] = true;
        stack.push(Frame{vid, g->getAdjVertices(vid)});
        while (!stack.empty()) {
            Frame& top = stack.top();
            // Most cells lead back to vertices already entered; passing over
            // them in a tight loop keeps the frame out of the way.
            const Node* cell = top.next;
            while (cell != nullptr && isValidVertex(cell->id, N) && wasVisited[cell->id]) {
                cell = cell->next;
            }
            if (cell == nullptr) {
                stack.pop();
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
            stack.push(Frame{w, g->getAdjVertices(w)});
        }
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

// Reads an int from standard input, asking again after every token that is
// not one, and throwing away the rest of its line. The caller writes the
// first question. When nothing but blanks is left before the end of input,
// or the stream is broken, no retry can succeed, so it throws.
int getIntegerInput() {
    int num = 0;
    for (;;) {
        if ((std::cin >> std::ws).eof() || !std::cin) {
            throw std::runtime_error(
                "getIntegerInput: standard input ended before an integer was read");
        }
        if (std::cin >> num) {
            return num;
        }
        std::cin.clear();
        std::cin.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
        std::cout << "That's not an integer - please try again: ";
    }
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
