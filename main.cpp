// Kelvoq: an undirected graph kept as one linked adjacency list per vertex,
// its listing, and the vertices a depth-first search reaches from a root.

#include <atomic>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <iostream>
#include <limits>
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#if defined(__linux__)
#include <sched.h>
#endif
// GCC's and Clang's extensions are used where the compiler offers them; every
// one has a plain form, which another compiler builds, and which KELVOQ_PLAIN
// asks for, so that the tests can run it too.
#if defined(__GNUC__) && !defined(KELVOQ_PLAIN)
#define KELVOQ_EXTENSIONS
#endif
// SSE2's compares, for the search of the index.
#if defined(KELVOQ_EXTENSIONS) && defined(__SSE2__)
#define KELVOQ_SSE2
#include <emmintrin.h>
#endif

// Without this hint, the compiler calls an insertion's steps out of line once
// they grow, and addEdge runs more instructions.
#if defined(KELVOQ_EXTENSIONS)
#define KELVOQ_ALWAYS_INLINE [[gnu::always_inline]]
#else
#define KELVOQ_ALWAYS_INLINE
#endif

// One cell of an adjacency list.
class Node {
public:
    int id;
    Node* next;

    explicit Node(int _id) : id(_id), next(nullptr) {}
};

// Where a graph's memory goes, as the graph counts it: in bytes, what each
// part took from the free store, and how much of the blocks is carved and of
// the indexes filled.
struct MemoryUse {
    std::size_t firstRuns;     // a line a vertex
    std::size_t vertexArrays;  // the long bits and the records' places, by vertex
    std::size_t blocks;        // of runs, chunks and long lists' records
    std::size_t carved;        // of them, the lines handed out
    std::size_t records;       // of those, the long lists' records
    std::size_t indexTables;   // the indexes' tables
    std::size_t indexIds;      // of them, the slots that hold an id
    std::size_t longListRoom;  // cells free at the ends of long lists

    std::size_t total() const { return firstRuns + vertexArrays + blocks + indexTables; }
};

// The graph's inner rooms: only Node, Graph, Paths, getIntegerInput and the
// MemoryUse that a graph returns are the program's interface.
namespace kelvoq {

// A vertex is valid when it lies in 0 .. vertexCount - 1.
inline bool isValidVertex(int vid, int vertexCount) { return vid >= 0 && vid < vertexCount; }

// Whether addEdge and addAdj take va, vb past their range and loop tests.
inline bool takesPair(int va, int vb, int vertexCount) {
    return isValidVertex(va, vertexCount) && isValidVertex(vb, vertexCount) && va != vb;
}

// An output line of the program's, formatted into a buffer of its own and
// handed to standard output in few writes, then flushed at its end: through
// operator<<, every int costs a sentry and the locale's facets, and a listing
// of a big graph waited on them. Ints are written in plain decimal, whatever
// the stream's flags and locale say. A width that the caller left on the
// stream is taken by the line's first piece, a text, padded as one insertion
// pads it, so that it does not pad what the caller writes next.
//
// An output line longer than the buffer goes in several writes, and is still
// flushed once, at its end. The tests make the buffer small, so that short
// lines fill it; bench/README.md says how its size was chosen.
#ifndef KELVOQ_OUTPUT_BUFFER_BYTES
#define KELVOQ_OUTPUT_BUFFER_BYTES 16384
#endif
class OutputLine {
public:
    static constexpr int bufferBytes = KELVOQ_OUTPUT_BUFFER_BYTES;

private:
    static constexpr int intChars = std::numeric_limits<int>::digits10 + 2;
    static_assert(bufferBytes >= intChars, "a buffer holds any int");

    char buffer[bufferBytes];
    int used = 0;

    void makeRoom(std::size_t bytes) {
        if (static_cast<std::size_t>(bufferBytes - used) < bytes) {
            writeBuffer();
        }
    }

    void writeBuffer() {
        std::cout.write(buffer, used);
        used = 0;
    }

public:
    // A line that begins with firstPiece, padded with the stream's fill to
    // the width the caller left, as an insertion pads a text: after it where
    // the stream adjusts to the left, else before it. The width is then used
    // up.
    // cppcheck-suppress uninitMemberVar ; what is read of the buffer is written first
    explicit OutputLine(const char* firstPiece) {
        const std::size_t length = std::char_traits<char>::length(firstPiece);
        const std::streamsize shortBy = std::cout.width(0) - static_cast<std::streamsize>(length);
        const bool padsAfter = (std::cout.flags() & std::ios::adjustfield) == std::ios::left;
        if (padsAfter) {
            *this << firstPiece;
        }
        const char fill = std::cout.fill();
        for (std::streamsize padded = 0; padded < shortBy; padded++) {
            makeRoom(1);
            buffer[used++] = fill;
        }
        if (!padsAfter) {
            *this << firstPiece;
        }
    }

    OutputLine(const OutputLine&) = delete;
    OutputLine& operator=(const OutputLine&) = delete;

    OutputLine& operator<<(int value) {
        makeRoom(intChars);
        used = static_cast<int>(std::to_chars(buffer + used, buffer + bufferBytes, value).ptr -
                                buffer);
        return *this;
    }

    OutputLine& operator<<(const char* text) {
        const std::size_t length = std::char_traits<char>::length(text);
        makeRoom(length);
        if (length > static_cast<std::size_t>(bufferBytes)) {
            std::cout.write(text, static_cast<std::streamsize>(length));
        } else {
            std::char_traits<char>::copy(buffer + used, text, length);
            used += static_cast<int>(length);
        }
        return *this;
    }

    // The output line's newline, then a flush, as std::endl ends a line.
    void end() {
        *this << "\n";
        writeBuffer();
        std::cout.flush();
    }
};

// Writes the end of the line by which an operation rejects a vertex as out
// of range, from "is" on: there is no blank before it.
inline void writeOutOfBoundsEnd(OutputLine& out, int vertexCount) {
    out << "is out of bounds 0, " << vertexCount - 1 << ". Abort.";
    out.end();
}

// Writes the line by which an operation rejects vid as out of range.
inline void writeOutOfBounds(const char* prefix, int vid, int vertexCount) {
    OutputLine out(prefix);
    out << vid;
    writeOutOfBoundsEnd(out, vertexCount);
}

// Writes why addEdge or addAdj refuses va, vb: out of range before a loop.
// Either line gives the prefix, va, ", " and vb, then its reason with no
// blank before it; a loop's va is its vb.
inline void writeRefusal(const char* prefix, int va, int vb, int vertexCount) {
    OutputLine out(prefix);
    out << va << ", " << vb;
    if (!isValidVertex(va, vertexCount) || !isValidVertex(vb, vertexCount)) {
        writeOutOfBoundsEnd(out, vertexCount);
    } else {
        out << "is a self-referencing loop. Abort.";
        out.end();
    }
}

// Writes that va's list holds vb already.
inline void writeDuplicate(int va, int vb) {
    OutputLine out("addAdj(): duplicate adjacency ");
    out << vb << " already exists for " << va << ". Ignorning add for " << vb;
    out.end();
}

// An edge count one edge larger. It stays at the largest int rather than
// overflow: a count is an int, and a graph can hold more edges than that.
inline int countedOnce(int edgeCount) {
    return edgeCount < std::numeric_limits<int>::max() ? edgeCount + 1 : edgeCount;
}

// An array on the free store that goes with its owner, so that an owner whose
// constructor throws part way still releases what it had taken.
template <typename T> class OwnedArray {
private:
    T* items;

public:
    // What each item takes of the free store: for an array of pointers, a
    // pointer's size, which is what is meant.
    static constexpr std::size_t itemBytes = sizeof(T);  // NOLINT(bugprone-sizeof-expression)

    explicit OwnedArray(std::size_t count) : items(new T[count]) {}

    OwnedArray(const OwnedArray&) = delete;
    OwnedArray& operator=(const OwnedArray&) = delete;

    ~OwnedArray() { delete[] items; }

    T& operator[](std::size_t at) { return items[at]; }

    const T& operator[](std::size_t at) const { return items[at]; }
};

// Walking lists is most of what the graph costs, to refuse a duplicate and to
// search, and a walk costs what it misses in the cache. So a list's cells lie
// side by side in pieces that each start a cache line: its first run, one
// line in an array by vertex, then runs of one line while the list is short,
// then chunks that grow, so that a long list is walked nearly like an array.
// Runs and chunks are carved from large blocks, released one block at a time.
constexpr int cacheLineBytes = 64;
constexpr int cellsPerRun = cacheLineBytes / static_cast<int>(sizeof(Node));
// How many lines a block holds, and the most that a piece may take of a
// block it shares: a larger piece gets a block of its own, so that it never
// leaves much of a block unused. bench/README.md says how they were chosen.
constexpr int linesPerBlock = 1024;
constexpr int largestSharedLines = linesPerBlock / 4;

// How many lines, runs of cells, hold cellCount cells.
constexpr int linesFor(int cellCount) { return (cellCount + cellsPerRun - 1) / cellsPerRun; }

// One cache line of room. Only its size and alignment are used: cells, and
// a long list's record, are placed in it.
struct alignas(cacheLineBytes) Line {
    // cppcheck-suppress unusedStructMember
    unsigned char bytes[cacheLineBytes];
};

// Whether a cell is the first of its cache line.
inline bool beginsLine(const Node* cell) {
    return reinterpret_cast<std::uintptr_t>(cell) % cacheLineBytes == 0;
}

// An arena of cache lines: hands out pieces of whole lines, side by side
// while a block has room, and releases them all at once; nothing placed in
// it moves or goes before.
class LineStore {
private:
    struct Block {
        OwnedArray<Line> lines;
        Block* older;

        Block(int lineCount, Block* olderBlock)
            : lines(static_cast<std::size_t>(lineCount)), older(olderBlock) {}
    };

    Block* newest;            // that pieces are carved from, and the blocks before it
    int linesTaken;           // of newest
    Block* others;            // the blocks of large pieces, and those taken over
    std::size_t blockBytes;   // of all blocks, as they were asked for
    std::size_t carvedLines;  // of all blocks

    Block* newBlock(int lineCount, Block* older) {
        Block* block = new Block(lineCount, older);
        blockBytes += sizeof(Block) + static_cast<std::size_t>(lineCount) * sizeof(Line);
        return block;
    }

    static void release(Block* block) {
        while (block != nullptr) {
            Block* older = block->older;
            delete block;
            block = older;
        }
    }

    // The blocks of chain, then those of after.
    static Block* joined(Block* chain, Block* after) {
        if (chain == nullptr) {
            return after;
        }
        Block* oldest = chain;
        while (oldest->older != nullptr) {
            oldest = oldest->older;
        }
        oldest->older = after;
        return chain;
    }

public:
    LineStore() : newest(nullptr), linesTaken(0), others(nullptr), blockBytes(0), carvedLines(0) {}

    LineStore(const LineStore&) = delete;
    LineStore& operator=(const LineStore&) = delete;

    // What is placed in the lines has nothing to destroy, or is destroyed by
    // its owner, so the blocks go as they are.
    ~LineStore() {
        release(newest);
        release(others);
    }

    // lineCount lines side by side. What is left of a block too small for
    // them stays unused, and so do lines taken for an insertion that did not
    // happen.
    void* take(int lineCount) {
        if (lineCount > largestSharedLines) {
            others = newBlock(lineCount, others);
            carvedLines += static_cast<std::size_t>(lineCount);
            return &others->lines[0];
        }
        if (newest == nullptr || linesTaken + lineCount > linesPerBlock) {
            newest = newBlock(linesPerBlock, newest);
            linesTaken = 0;
        }
        void* piece = &newest->lines[linesTaken];
        linesTaken += lineCount;
        carvedLines += static_cast<std::size_t>(lineCount);
        return piece;
    }

    // What the blocks took from the free store, their records included.
    std::size_t heldBytes() const { return blockBytes; }

    // Of that, the lines handed out.
    std::size_t carvedBytes() const { return carvedLines * sizeof(Line); }

    // Takes over every block of from, which is left empty: what was placed
    // in them stays where it is, and goes when this store goes. Pieces are
    // then carved from the block that from carved from last, where it has
    // one, so that its room is not lost. It cannot fail.
    void adopt(LineStore& from) {
        if (from.newest != nullptr) {
            others = joined(newest, others);
            newest = from.newest;
            linesTaken = from.linesTaken;
        }
        others = joined(from.others, others);
        blockBytes += from.blockBytes;
        carvedLines += from.carvedLines;
        from.newest = nullptr;
        from.linesTaken = 0;
        from.others = nullptr;
        from.blockBytes = 0;
        from.carvedLines = 0;
    }
};

// A list is long once it holds this many cells: it is then looked into
// through an index, since walking it would cost more (bench/README.md has
// the measurements), and takes its cells in chunks. A long list's first run
// is full. The tests lower it, and the cap below, to reach long lists and
// large chunks in small graphs.
#ifndef KELVOQ_INDEX_THRESHOLD
#define KELVOQ_INDEX_THRESHOLD 16
#endif
constexpr int indexThreshold = KELVOQ_INDEX_THRESHOLD;
static_assert(indexThreshold > cellsPerRun, "a list turns long past its first run");

// Edge by edge, a long list's chunks start at firstChunkCells, and each is
// half as large again as the one before, up to this many cells: larger
// chunks, or chunks that double, make fewer pieces but leave more room
// unused at a list's end (bench/README.md has the measurements). Filled in
// bulk, a list takes one chunk sized by its row, which may be larger.
#ifndef KELVOQ_CHUNK_CAP
#define KELVOQ_CHUNK_CAP 256
#endif
constexpr int chunkCapCells = KELVOQ_CHUNK_CAP;
constexpr int firstChunkCells = linesFor(indexThreshold) * cellsPerRun;
static_assert(chunkCapCells >= firstChunkCells && chunkCapCells % cellsPerRun == 0,
              "chunks grow in whole runs");

// A long list's index keeps its ids in groups of slots, one cache line each,
// so that a lookup reads one line: slotsPerGroup ids of 4 bytes.
constexpr int slotsPerGroup = cacheLineBytes / static_cast<int>(sizeof(int));
// A slot that holds no id.
constexpr int emptySlot = -1;

// Which group of a table of 1 << groupBits groups an id's search begins in,
// as DenseMapInfo is to LLVM's sets. Ids that differ only in their last
// bits, below slotsPerGroup, begin in the same group, so that neighbours
// added in order of their ids cost one cache miss per group. The groups
// themselves are spread by Fibonacci hashing: the top bits of
// id / slotsPerGroup times 2^64 / phi.
struct NeighbourHash {
    // groupBits is more than 0, so that the shift stays below 64.
    static std::size_t homeGroup(int id, int groupBits) {
        const auto group = static_cast<std::uint64_t>(id) / slotsPerGroup;
        return static_cast<std::size_t>((group * 0x9E3779B97F4A7C15U) >> (64 - groupBits));
    }
};

// A bit for each slot of a group that holds id or is empty, the first
// slot's lowest: the plain form, one slot at a time.
inline unsigned holdingOrEmptyPlain(const int* slots, int id) {
    unsigned found = 0;
    for (int at = 0; at < slotsPerGroup; at++) {
        found |= static_cast<unsigned>(slots[at] == id || slots[at] == emptySlot) << at;
    }
    return found;
}

// The same with SSE2, four slots at a time, where the compiler offers it: a
// search then compares a whole group in a few instructions.
#if defined(KELVOQ_SSE2)
inline unsigned holdingOrEmptyVector(const int* slots, int id) {
    const __m128i wanted = _mm_set1_epi32(id);
    const __m128i empty = _mm_set1_epi32(emptySlot);
    const auto* fours = reinterpret_cast<const __m128i*>(slots);
    __m128i matches[slotsPerGroup / 4];
    for (int four = 0; four < slotsPerGroup / 4; four++) {
        const __m128i lanes = _mm_load_si128(fours + four);
        matches[four] = _mm_or_si128(_mm_cmpeq_epi32(lanes, wanted), _mm_cmpeq_epi32(lanes, empty));
    }
    // Each match is 0 or -1, which packing to bytes keeps, in slot order.
    const __m128i bytes = _mm_packs_epi16(_mm_packs_epi32(matches[0], matches[1]),
                                          _mm_packs_epi32(matches[2], matches[3]));
    return static_cast<unsigned>(_mm_movemask_epi8(bytes));
}
#endif
static_assert(slotsPerGroup == 16, "a group's slots pack into one 16-bit mask");

// The vector form where there is one, else the plain one.
inline unsigned holdingOrEmpty(const int* slots, int id) {
#if defined(KELVOQ_SSE2)
    return holdingOrEmptyVector(slots, id);
#else
    return holdingOrEmptyPlain(slots, id);
#endif
}

// The number of the lowest bit that is set in bits, which is not 0.
inline int lowestBit(unsigned bits) {
#if defined(KELVOQ_EXTENSIONS)
    return __builtin_ctz(bits);
#else
    int at = 0;
    while ((bits & 1U) == 0) {
        bits >>= 1;
        at++;
    }
    return at;
#endif
}

// The first slot of a group that holds id or is empty, or slotsPerGroup if
// none does.
inline int firstHoldingOrEmpty(const int* slots, int id) {
    const unsigned found = holdingOrEmpty(slots, id);
    return found == 0 ? slotsPerGroup : lowestBit(found);
}

// A set of ids in an open-addressing hash table of groups, searched a group
// at a time: a lookup reads the group its id begins in, and the next one
// only where that group is full. An empty set has no table: it takes one on
// its first reserve.
class NeighbourIndex {
private:
    // The slots of one group share one cache line; a group starts empty. The
    // table is allocated aligned to a line, so that a group never spans two.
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

    // A table is filled to at most this many eighths of its slots: fuller, a
    // search would read more groups, emptier, the table would hold more room
    // (bench/README.md has the measurements).
    static constexpr int fullEighths = 7;

    Group* groups;  // null while the set is empty and has no table
    int groupBits;  // the table has 1 << groupBits groups
    int heldIds;

    std::size_t groupCount() const { return std::size_t{1} << groupBits; }

    // Whether a table of 1 << bits groups holds idCount ids.
    static bool holdsIds(int bits, int idCount) {
        const std::size_t slotCount = (std::size_t{1} << bits) * slotsPerGroup;
        return 8 * static_cast<std::size_t>(idCount) <= fullEighths * slotCount;
    }

    // Moves the ids into a new table of 1 << bits groups. If that runs out of
    // memory, the set is left as it was.
    void rehash(int bits) {
        Group* const older = groups;
        const std::size_t olderGroups = older == nullptr ? 0 : groupCount();
        groups = new Group[std::size_t{1} << bits];
        groupBits = bits;
        for (std::size_t group = 0; group < olderGroups; group++) {
            for (int id : older[group].slots) {
                // The new table does not hold id: only an empty slot can stop
                // the search.
                if (id != emptySlot) {
                    *search(id, emptySlot) = id;
                }
            }
        }
        delete[] older;
    }

    // Moves the ids into the smallest table that holds idCount ids. If that
    // runs out of memory, the set is left as it was.
    void grow(int idCount) {
        int bits = groupBits;
        while (!holdsIds(bits, idCount)) {
            bits++;
        }
        rehash(bits);
    }

    // The slot that holds wanted, or the one it takes where the set does not
    // hold it, for id: wanted is id, or emptySlot for an id that the set
    // cannot hold. An id goes into the slot of its last bits in its home
    // group, the hint, where that is empty, so that ids in order take the
    // slots of a group one after another, with no search of the group; else
    // into the first empty slot of the first group that has one. Slots are
    // never emptied, so an empty hint says that the set does not hold id,
    // and the first slot that holds id or is empty past it ends the search:
    // a slot before an id placed by the search was full when it was placed.
    KELVOQ_ALWAYS_INLINE int* search(int id, int wanted) {
        const std::size_t group = NeighbourHash::homeGroup(id, groupBits);
        // An id is never negative, so its last bits need no sign's fix-up.
        int* hint = groups[group].slots + static_cast<unsigned>(id) % slotsPerGroup;
        if (*hint == wanted || *hint == emptySlot) {
            return hint;
        }
        return searchGroups(group, wanted);
    }

    // The search past a full hint, from the home group on, group by group.
    int* searchGroups(std::size_t group, int wanted) {
        for (;;) {
            int* slots = groups[group].slots;
            const int at = firstHoldingOrEmpty(slots, wanted);
            if (at < slotsPerGroup) {
                return slots + at;
            }
            group = (group + 1) & (groupCount() - 1);
        }
    }

public:
    NeighbourIndex() : groups(nullptr), groupBits(1), heldIds(0) {}

    NeighbourIndex(const NeighbourIndex&) = delete;
    NeighbourIndex& operator=(const NeighbourIndex&) = delete;

    ~NeighbourIndex() { delete[] groups; }

    // Whether it has a table, which its first reserve gives it.
    bool hasTable() const { return groups != nullptr; }

    int size() const { return heldIds; }

    // Forgets every id and gives its table back: the set is as new.
    void release() {
        delete[] groups;
        groups = nullptr;
        groupBits = 1;
        heldIds = 0;
    }

    // What its table took from the free store.
    std::size_t tableBytes() const { return groups == nullptr ? 0 : groupCount() * sizeof(Group); }

    // How many ids it holds before a reserve must take a larger table.
    std::size_t capacity() const {
        return groups == nullptr ? 0 : groupCount() * slotsPerGroup * fullEighths / 8;
    }

    // The slot that holds id, or, where the set does not hold it, the slot
    // that it would take, until the table changes. The set has a table.
    int* slotOf(int id) { return search(id, id); }

    // Makes room for idCount ids in all, and tells whether it took a new
    // table, which moves the slots that slotOf gave. If that runs out of
    // memory, the set is left as it was. Nearly every insertion into an
    // index asks it, so the test for room is inline and only growth is a call.
    KELVOQ_ALWAYS_INLINE bool reserve(int idCount) {
        if (groups != nullptr && holdsIds(groupBits, idCount)) {
            return false;
        }
        grow(idCount);
        return true;
    }

    // Puts id, which the set does not hold, into the slot that slotOf gave
    // for it, in the room reserved; it cannot fail.
    void insertAt(int* slot, int id) {
        *slot = id;
        heldIds++;
    }

    void insert(int id) { insertAt(slotOf(id), id); }
};

// Which of an edge's two ends keeps it in its index while every list holds
// u exactly when u's holds v: the smaller where their ids differ in the last
// bit, else the larger, so that each vertex keeps about half of its edges in
// whatever order the ids come.
inline bool keepsEdge(int v, int other) { return ((v ^ other) & 1) != 0 ? v < other : v > other; }

// Which ids the index of v's long list holds: every id of the list, or only
// those of the edges that v keeps.
struct KeptIds {
    int v;
    bool everyId;

    bool contains(int id) const { return everyId || keepsEdge(v, id); }
};

// Where a list ends: its last cell, null while the list is empty, and its
// length.
struct ListTail {
    Node* last;
    int length;
};

// What a list of indexThreshold cells or more keeps, in a store of records
// of its own: where it ends, the room left in its last piece, how large a
// chunk it takes next, and its index. A cell comes in two steps, room first,
// then the cell, so that all that can run out of memory comes before
// anything a walk or a lookup sees.
class LongList {
private:
    ListTail tail;
    int room;            // for cells after the last, in its piece
    int nextChunkCells;  // how large a chunk it takes next
    // Without a table until the list is first looked into while long, so
    // that a list filled in bulk and then only searched never makes one;
    // from then on it holds the ids of the list that its KeptIds name.
    NeighbourIndex index;

    // Half as large again as the chunk before, in whole runs, up to the cap;
    // a chunk at the cap or past it, as a bulk-built one may be, is followed
    // by one at the cap, which also keeps the sum below from overflowing.
    static int grownChunk(int chunkCells) {
        if (chunkCells >= chunkCapCells) {
            return chunkCapCells;
        }
        const int grown = linesFor(chunkCells + chunkCells / 2) * cellsPerRun;
        return grown < chunkCapCells ? grown : chunkCapCells;
    }

    // Makes the index of a list that has none, from its cells, from head on:
    // the ids that kept names, with room for one id more, that of the cell
    // that may follow. If that runs out of memory, the list is as it was.
    void makeIndex(const Node* head, const KeptIds& kept) {
        int keptCount = 0;
        for (const Node* cell = head; cell != nullptr; cell = cell->next) {
            keptCount += static_cast<int>(kept.contains(cell->id));
        }
        index.reserve(keptCount + 1);
        for (const Node* cell = head; cell != nullptr; cell = cell->next) {
            if (kept.contains(cell->id)) {
                index.insert(cell->id);
            }
        }
    }

public:
    // A list that has just turned long: it ends at lastCell, in a chunk of
    // chunkCells cells with roomLeft of them still free.
    LongList(const ListTail& lastCell, int roomLeft, int chunkCells)
        : tail(lastCell), room(roomLeft), nextChunkCells(grownChunk(chunkCells)) {}

    const ListTail& listTail() const { return tail; }

    // How many cells the list has room for after its last.
    int roomLeft() const { return room; }

    const NeighbourIndex& ids() const { return index; }

    bool hasIndex() const { return index.hasTable(); }

    // Lets the index go, to be made again by the next lookup.
    void dropIndex() { index.release(); }

    // Looks id, one of the ids that kept names, up in the list whose first
    // cell is head: the slot of the index that holds id, or that id would
    // take. The first lookup makes the index.
    KELVOQ_ALWAYS_INLINE int* lookUp(int id, const Node* head, const KeptIds& kept) {
        if (!index.hasTable()) {
            makeIndex(head, kept);
        }
        return index.slotOf(id);
    }

    // Room for the next cell, the rest of the last piece or a new chunk, and,
    // where slot names where id goes in the index, room there too; where that
    // takes a larger table, slot moves with it. A walk and a lookup see no
    // change.
    KELVOQ_ALWAYS_INLINE void* roomForCell(LineStore& cells, int id, int*& slot) {
        if (slot != nullptr && index.reserve(index.size() + 1)) {
            slot = index.slotOf(id);
        }
        return room > 0 ? static_cast<void*>(tail.last + 1) : cells.take(linesFor(nextChunkCells));
    }

    // Places a cell for id, which the list must not hold, in the room that
    // roomForCell gave, links it after the last, and puts id into its slot
    // where it has one; it cannot fail. A list that has not been looked into
    // while long has no index, and takes its ids without one.
    KELVOQ_ALWAYS_INLINE Node* append(void* place, int id, int* slot) {
        Node* cell = new (place) Node(id);
        if (room == 0) {
            room = nextChunkCells;
            nextChunkCells = grownChunk(nextChunkCells);
        }
        room--;
        tail.last->next = cell;
        tail = ListTail{cell, tail.length + 1};
        if (slot != nullptr) {
            index.insertAt(slot, id);
        }
        return cell;
    }
};
static_assert(sizeof(LongList) <= sizeof(Line), "a long list's record takes one line");

// A set of vertices, one bit each.
class VertexBits {
public:
    // Vertices that share a word: two threads that change one set must
    // change vertices of different words.
    static constexpr int bitsPerWord = 64;

private:
    std::size_t wordCount;
    OwnedArray<std::uint64_t> words;

    static std::uint64_t bit(int v) { return std::uint64_t{1} << (v % bitsPerWord); }

public:
    // An empty set, for vertices from 0 to vertexCount - 1.
    explicit VertexBits(int vertexCount)
        : wordCount(static_cast<std::size_t>(vertexCount) / bitsPerWord + 1), words(wordCount) {
        for (std::size_t at = 0; at < wordCount; at++) {
            words[at] = 0;
        }
    }

    // What its words took from the free store.
    std::size_t heldBytes() const { return wordCount * sizeof(std::uint64_t); }

    bool contains(int v) const { return (words[v / bitsPerWord] & bit(v)) != 0; }

    void add(int v) { words[v / bitsPerWord] |= bit(v); }

    void remove(int v) { words[v / bitsPerWord] &= ~bit(v); }
};

// How many threads the process may run at once, at least one: the CPUs of its
// affinity mask where the system tells it, as taskset or a container's CPU
// set leaves them, else the hardware's threads. It is asked for each build
// that could use a second thread, since the mask may change while the
// process runs.
inline int usableThreads() {
#if defined(__linux__)
    cpu_set_t cpus;
    if (sched_getaffinity(0, sizeof cpus, &cpus) == 0 && CPU_COUNT(&cpus) > 0) {
        return CPU_COUNT(&cpus);
    }
#endif
    const unsigned hardware = std::thread::hardware_concurrency();
    return hardware > 0 ? static_cast<int>(hardware) : 1;
}

// Runs a job cut into parts: work(part) for each part from 0 to partCount -
// 1, once each, on a thread a part, the caller's among them, and returns once
// every thread is joined; its callers cut no more parts than the process may
// run threads at once (partsFor). A thread takes the next part not yet begun
// as soon as it is free, so a part must not depend on another that runs at
// the same time, and a thread that cannot be started leaves its parts to the
// others. The first exception of a part, or of starting a thread, stops the
// parts not yet begun, and is thrown again after the join.
template <typename Work> void runParts(int partCount, const Work& work) {
    std::atomic<int> nextPart{0};
    std::atomic<bool> failed{false};
    std::exception_ptr failure;  // written once, by the thread that set failed
    const auto fail = [&failed, &failure]() noexcept {
        if (!failed.exchange(true)) {
            failure = std::current_exception();
        }
    };
    const auto runTheParts = [&]() noexcept {
        while (!failed) {
            const int part = nextPart++;
            if (part >= partCount) {
                return;
            }
            try {
                work(part);
            } catch (...) {
                fail();
            }
        }
    };
    const int helperCount = partCount > 1 ? partCount - 1 : 0;
    OwnedArray<std::thread> helpers(static_cast<std::size_t>(helperCount));
    int started = 0;
    try {
        for (; started < helperCount; started++) {
            helpers[static_cast<std::size_t>(started)] = std::thread(runTheParts);
        }
    } catch (const std::system_error&) {
        // The system has no thread to give: the threads started run the rest.
    } catch (...) {
        fail();
    }
    runTheParts();
    for (int helper = 0; helper < started; helper++) {
        helpers[static_cast<std::size_t>(helper)].join();
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

// Below this many pairs a part, a thread costs more than it saves, so a
// bulk build of fewer pairs uses fewer threads (bench/README.md has the
// measurements). The tests lower it, to cut small arrays into many parts.
#ifndef KELVOQ_PAIRS_PER_PART
#define KELVOQ_PAIRS_PER_PART 32768
#endif
constexpr std::size_t pairsPerPart = KELVOQ_PAIRS_PER_PART;
static_assert(pairsPerPart > 0, "a part has pairs");

// Below this many vertices a part, writing their first runs on a thread of
// its own costs more than it saves (bench/README.md has the measurements).
// The tests lower it, to cut small graphs into many parts.
#ifndef KELVOQ_VERTICES_PER_PART
#define KELVOQ_VERTICES_PER_PART 16384
#endif
constexpr std::size_t verticesPerPart = KELVOQ_VERTICES_PER_PART;
static_assert(verticesPerPart > 0, "a part has vertices");

// Sorting a bulk build's pairs into rows takes arrays by vertex, of counts
// and of where rows begin, which pay for themselves only where the pairs are
// not too few: with fewer than one pair for this many vertices, the pairs
// go in one by one, as addEdge puts them (bench/README.md has the
// measurements). The tests raise it, to sort a small hub's pairs in a
// graph of many vertices.
#ifndef KELVOQ_VERTICES_PER_PAIR_SORTED
#define KELVOQ_VERTICES_PER_PAIR_SORTED 8
#endif
constexpr std::size_t verticesPerPairSorted = KELVOQ_VERTICES_PER_PAIR_SORTED;

// How many parts work of workCount units is cut into, one a thread: threads,
// or where that is 0 or less, one per thread the process may run at once, but
// never more than it may run, since each part leaves room unused in the
// blocks it carved from; nor more than gives each part perPart units; and one
// at least. One part needs no thread count, so none is asked for.
inline int partsFor(std::size_t workCount, std::size_t perPart, int threads) {
    const std::size_t paying = workCount / perPart;
    if (paying <= 1 || threads == 1) {
        return 1;
    }
    const int usable = usableThreads();
    const int wanted = threads > 0 && threads < usable ? threads : usable;
    return paying < static_cast<std::size_t>(wanted) ? static_cast<int>(paying) : wanted;
}

// Where part's range of vertices begins, where vertexCount vertices are cut
// into partCount equal ranges.
inline int equalRangeBegin(int vertexCount, int part, int partCount) {
    return static_cast<int>(static_cast<std::int64_t>(vertexCount) * part / partCount);
}

// Goes through the pairs from begin up to end in order: taken(va, vb) for
// each pair that addEdge takes past its tests, refused(va, vb) for the
// others.
template <typename Taken, typename Refused>
void forEachPair(const int* edges, std::size_t begin, std::size_t end, int vertexCount, Taken taken,
                 Refused refused) {
    for (std::size_t k = begin; k < end; k++) {
        const int va = edges[2 * k];
        const int vb = edges[2 * k + 1];
        if (takesPair(va, vb, vertexCount)) {
            taken(va, vb);
        } else {
            refused(va, vb);
        }
    }
}

// The first step of sorting the bulk build's pairs into rows by vertex: the
// array cut into slices in its order, and how many neighbours each slice
// gives each vertex. Once the rows are placed, a slice's count for a vertex
// becomes where its first neighbour of that vertex goes, after those of the
// slices before it, so that every row keeps the order of the pairs however
// the slices are shared out among threads. There are no more slices than
// the pairs give neighbours per vertex, so that the counts never take more
// memory, nor more time to go through, than the table they are sorted into.
// Where the pairs give fewer neighbours than there are vertices, the one
// slice's counts take longer to write than its pairs to go through, so the
// slice is counted and scattered in equal ranges of vertices, a part each,
// which reads all of the pairs and writes only its own vertices' counts and
// neighbours.
class PairSlices {
private:
    const int* edges;
    std::size_t pairCount;
    int vertexCount;
    int partCount;
    int sliceCount;
    int rangesPerSlice;
    // Slice s's counts are counts[s * vertexCount] up to the next slice's.
    OwnedArray<std::uint32_t> counts;

    static std::size_t neighboursPerVertex(std::size_t pairs, int vertices) {
        return vertices > 0 ? 2 * pairs / static_cast<unsigned>(vertices) : 0;
    }

    static int slicesFor(std::size_t pairs, int vertices, int parts) {
        const std::size_t perVertex = neighboursPerVertex(pairs, vertices);
        if (perVertex < 1) {
            return 1;
        }
        return perVertex < static_cast<unsigned>(parts) ? static_cast<int>(perVertex) : parts;
    }

    static int rangesFor(std::size_t pairs, int vertices, int parts) {
        return neighboursPerVertex(pairs, vertices) < 1 ? parts : 1;
    }

    std::size_t sliceBegin(int slice) const {
        return pairCount * static_cast<std::size_t>(slice) / static_cast<std::size_t>(sliceCount);
    }

    std::uint32_t* countsOf(int slice) {
        return &counts[static_cast<std::size_t>(slice) * static_cast<std::size_t>(vertexCount)];
    }

    int rangeBegin(int part) const { return equalRangeBegin(vertexCount, part, partCount); }

    // Runs work(slice, begin, end) for each slice and each of its ranges of
    // vertices from begin up to end, a part each.
    template <typename Work> void runSliceRanges(const Work& work) {
        runParts(sliceCount * rangesPerSlice, [this, &work](int part) {
            const int range = part % rangesPerSlice;
            work(part / rangesPerSlice, equalRangeBegin(vertexCount, range, rangesPerSlice),
                 equalRangeBegin(vertexCount, range + 1, rangesPerSlice));
        });
    }

    // Goes through the pairs of slice that addEdge takes, in order, and tells
    // visit(v, w) for each of their ends v from begin up to end, w the
    // other end. A slice that is not cut into ranges needs no test of v.
    template <typename Visit> void forEachEnd(int slice, int begin, int end, Visit visit) const {
        if (rangesPerSlice == 1) {
            forEachPair(
                edges, sliceBegin(slice), sliceBegin(slice + 1), vertexCount,
                [&visit](int va, int vb) {
                    visit(va, vb);
                    visit(vb, va);
                },
                [](int, int) {});
            return;
        }
        forEachPair(
            edges, sliceBegin(slice), sliceBegin(slice + 1), vertexCount,
            [&visit, begin, end](int va, int vb) {
                if (va >= begin && va < end) {
                    visit(va, vb);
                }
                if (vb >= begin && vb < end) {
                    visit(vb, va);
                }
            },
            [](int, int) {});
    }

    void count(int slice, int begin, int end) {
        std::uint32_t* mine = countsOf(slice);
        for (int v = begin; v < end; v++) {
            mine[v] = 0;
        }
        forEachEnd(slice, begin, end, [mine](int v, int) { mine[v]++; });
    }

public:
    // The slices of a build of parts parts, each counted on a thread of its
    // own where there are threads.
    PairSlices(const int* pairs, std::size_t pairTotal, int vertices, int parts)
        : edges(pairs), pairCount(pairTotal), vertexCount(vertices), partCount(parts),
          sliceCount(slicesFor(pairTotal, vertices, parts)),
          rangesPerSlice(rangesFor(pairTotal, vertices, parts)),
          counts(static_cast<std::size_t>(sliceCount) * static_cast<std::size_t>(vertices)) {
        runSliceRanges([this](int slice, int begin, int end) { count(slice, begin, end); });
    }

    int vertices() const { return vertexCount; }

    int parts() const { return partCount; }

    // Sets rowStarts, vertexCount + 1 of them, and where each slice's
    // neighbours go in each row; tells how many neighbours there are in all.
    // The vertices are cut into ranges, one a part: each part but the last
    // sums its range, and, once the ranges before it are summed, each places
    // its rows.
    std::uint32_t placeRows(OwnedArray<std::uint32_t>& rowStarts) {
        OwnedArray<std::uint32_t> rangeStarts(static_cast<std::size_t>(partCount) + 1);
        runParts(partCount - 1, [this, &rangeStarts](int part) {
            std::uint32_t sum = 0;
            for (int v = rangeBegin(part); v < rangeBegin(part + 1); v++) {
                for (int slice = 0; slice < sliceCount; slice++) {
                    sum += countsOf(slice)[v];
                }
            }
            rangeStarts[static_cast<std::size_t>(part) + 1] = sum;
        });
        rangeStarts[0] = 0;
        for (int part = 0; part + 1 < partCount; part++) {
            rangeStarts[static_cast<std::size_t>(part) + 1] +=
                rangeStarts[static_cast<std::size_t>(part)];
        }
        runParts(partCount, [this, &rangeStarts, &rowStarts](int part) {
            std::uint32_t next = rangeStarts[static_cast<std::size_t>(part)];
            for (int v = rangeBegin(part); v < rangeBegin(part + 1); v++) {
                rowStarts[static_cast<std::size_t>(v)] = next;
                for (int slice = 0; slice < sliceCount; slice++) {
                    const std::uint32_t given = countsOf(slice)[v];
                    countsOf(slice)[v] = next;
                    next += given;
                }
            }
            if (part + 1 == partCount) {
                rangeStarts[static_cast<std::size_t>(partCount)] = next;
            }
        });
        const std::uint32_t total = rangeStarts[static_cast<std::size_t>(partCount)];
        rowStarts[static_cast<std::size_t>(vertexCount)] = total;
        return total;
    }

    // Writes each slice's neighbours into their rows, once placeRows has
    // placed them.
    void scatter(OwnedArray<int>& neighbours) {
        runSliceRanges([this, &neighbours](int slice, int begin, int end) {
            std::uint32_t* next = countsOf(slice);
            forEachEnd(slice, begin, end,
                       [next, &neighbours](int v, int w) { neighbours[next[v]++] = w; });
        });
    }
};

// The bulk build's pairs, in the form in which the lists are filled from
// them: the neighbours that the pairs addEdge takes give each vertex, sorted
// into a row per vertex in the order of the pairs, like the rows of a
// compressed sparse matrix, and which of them repeat an earlier one of their
// row. A neighbour takes 4 bytes where a cell takes 16, so the sort scatters
// its writes over a table a quarter the size of the cells. The pairs are
// read twice, and once more for the messages, so they must not change
// meanwhile. The table is sorted and filled from in parts, each on a thread
// where there are threads.
class NeighbourTable {
private:
    // A neighbour that repeats an earlier one of its row.
    static constexpr int repeated = -1;
    // What a vertex's first run weighs against its neighbours, when the
    // vertices are shared out among the parts of the fill: writing one is
    // about as much work as writing this many cells.
    static constexpr std::uint64_t firstRunWeight = cellsPerRun;

    int vertexCount;
    int partCount;
    // Vertex v's row is neighbours[rowStarts[v]] up to
    // neighbours[rowStarts[v + 1] - 1].
    OwnedArray<std::uint32_t> rowStarts;
    OwnedArray<int> neighbours;

    // The slices' counts are needed only while the table is made, and go
    // with slices once it is.
    explicit NeighbourTable(PairSlices&& slices)
        : vertexCount(slices.vertices()), partCount(slices.parts()),
          rowStarts(static_cast<std::size_t>(vertexCount) + 1),
          neighbours(slices.placeRows(rowStarts)) {
        slices.scatter(neighbours);
    }

    // The work of the fill up to vertex v: its rows and first runs.
    std::uint64_t workBefore(int v) const {
        return rowStarts[static_cast<std::size_t>(v)] + firstRunWeight * static_cast<unsigned>(v);
    }

public:
    // What became of a pair of the array in addEdge's hands.
    enum class Fate { refused, added, repeated };

    // The table of pairCount pairs, sorted in partCount parts.
    NeighbourTable(int graphVertexCount, const int* edges, std::size_t pairCount, int parts)
        : NeighbourTable(PairSlices(edges, pairCount, graphVertexCount, parts)) {}

    int vertices() const { return vertexCount; }

    int parts() const { return partCount; }

    // How many neighbours in all: two for each pair taken.
    std::uint32_t neighbourCount() const {
        return rowStarts[static_cast<std::size_t>(vertexCount)];
    }

    // Where v's row begins, for v from 0 up to the vertex count, where the
    // table ends.
    std::uint32_t rowStart(int v) const { return rowStarts[v]; }

    int neighbour(std::uint32_t at) const { return neighbours[at]; }

    bool isRepeat(std::uint32_t at) const { return neighbours[at] == repeated; }

    void markRepeat(std::uint32_t at) { neighbours[at] = repeated; }

    // Where part's range of vertices begins, the vertices cut into ranges of
    // about equal work for the fill, each a whole number of words of a
    // VertexBits: the fill's parts then change no word of one in common.
    int rangeBegin(int part) const {
        if (part >= partCount) {
            return vertexCount;
        }
        const std::uint64_t wanted = workBefore(vertexCount) * static_cast<unsigned>(part) /
                                     static_cast<unsigned>(partCount);
        const int wordCount = vertexCount / VertexBits::bitsPerWord + 1;
        int low = 0;  // words before the range: the least whose work reaches wanted
        int high = wordCount;
        while (low < high) {
            const int middle = low + (high - low) / 2;
            const int v = middle * VertexBits::bitsPerWord;
            if (v < vertexCount && workBefore(v) < wanted) {
                low = middle + 1;
            } else {
                high = middle;
            }
        }
        const int begin = low * VertexBits::bitsPerWord;
        return begin < vertexCount ? begin : vertexCount;
    }

    // Goes through the array's pairs again, in order, and tells visit(va,
    // vb, fate) what became of each, from the marks. A pair's neighbours are,
    // in its two rows, the first not yet passed.
    template <typename Visit>
    void replayPairs(const int* edges, std::size_t pairCount, Visit visit) const {
        OwnedArray<std::uint32_t> cursor(static_cast<std::size_t>(vertexCount));
        for (int v = 0; v < vertexCount; v++) {
            cursor[v] = rowStarts[v];
        }
        forEachPair(
            edges, 0, pairCount, vertexCount,
            [this, &cursor, &visit](int va, int vb) {
                const std::uint32_t at = cursor[va]++;
                cursor[vb]++;
                visit(va, vb, isRepeat(at) ? Fate::repeated : Fate::added);
            },
            [&visit](int va, int vb) { visit(va, vb, Fate::refused); });
    }
};

// What addPair found: whether each of the two lists held the other vertex.
struct PairFound {
    bool vaHeldVb;
    bool vbHeldVa;
};

// The cells of a graph's lists, a list a vertex in insertion order, and the
// long lists' records: a cell goes in in two steps, room, then the cell.
// Each list begins in its vertex's first run, one line of an array by
// vertex, so that a walk starts where the vertex says, with no head to read
// first, and the first cells of vertices with near ids lie near each other.
// It checks nothing: its callers have checked every vertex and id.
class ListCells {
public:
    // One cell going into v's list, between the two steps that put it there:
    // found absent, with room taken for it, then linked. Only the first can
    // run out of memory, and it changes nothing that a walk or a lookup sees,
    // so an edge's two cells can both get their room before either list
    // changes.
    struct Insertion {
        int v;
        int id;
        LongList* list;                        // of a long list, null for a short one
        bool holdsId = false;                  // the list holds id already, and nothing goes in
        int* slot = nullptr;                   // where id goes in the index, or null
        ListTail tail = ListTail{nullptr, 0};  // of a short list
        void* place = nullptr;                 // the room taken for the cell
        // Where the cell turns a short list long: room for the list's record,
        // and the size of the first chunk, which place begins.
        void* record = nullptr;
        int chunkCells = 0;
    };

    // When a short list turns long: once it holds turnsLongAfter cells, the
    // next cell takes a first chunk of firstChunk cells. Edge by edge, that
    // is the indexThreshold-th cell; filled in bulk from a row with as many
    // distinct neighbours or more, the cell after the first run, with one
    // chunk for all the others.
    struct Growth {
        int turnsLongAfter;
        int firstChunk;
    };
    static constexpr Growth edgeByEdge{indexThreshold - 1, firstChunkCells};

private:
    // An empty list's first run holds a cell for no vertex, which no walk
    // meets, as an empty list hands out no cell.
    static constexpr int noVertex = -1;

    int listCount;
    OwnedArray<Line> firstRuns;
    VertexBits longs;
    OwnedArray<LongList*> longLists;  // read only where longs holds the vertex
    LineStore store;                  // where runs, chunks and records are carved from

    Node* firstRun(int v) { return reinterpret_cast<Node*>(&firstRuns[v]); }

    // Links the cell that turns v's list long into its first chunk, after
    // copies of the cells that followed the first run, so that a walk from
    // the head reads the first run and one chunk, and places the list's
    // record. The old cells stay where they are with their ids, and the last
    // links on to the new cell, so that a walk from any cell handed out still
    // meets every cell of the list once.
    Node* turnLong(const Insertion& insertion) {
        Node* chunk = static_cast<Node*>(insertion.place);
        Node* lastOfFirstRun = firstRun(insertion.v) + cellsPerRun - 1;
        int copies = 0;
        for (const Node* old = lastOfFirstRun->next; old != nullptr; old = old->next) {
            new (chunk + copies) Node(old->id);
            copies++;
        }
        Node* cell = new (chunk + copies) Node(insertion.id);
        for (int i = 0; i < copies; i++) {
            chunk[i].next = chunk + i + 1;
        }
        insertion.tail.last->next = cell;
        lastOfFirstRun->next = chunk;
        longLists[insertion.v] = new (insertion.record)
            LongList(ListTail{cell, insertion.tail.length + 1}, insertion.chunkCells - copies - 1,
                     insertion.chunkCells);
        longs.add(insertion.v);
        return cell;
    }

public:
    // One empty list for each of vertexCount vertices.
    explicit ListCells(int vertexCount) : ListCells(vertexCount, ToBeFilled{}) {
        writeEmptyRuns(0, listCount);
    }

    // Lists for vertexCount vertices whose first runs are not written yet:
    // writeEmptyRuns writes them, or the bulk fill. Until then a list may be
    // released or measured, but not read.
    struct ToBeFilled {};
    ListCells(int vertexCount, ToBeFilled)
        : listCount(vertexCount), firstRuns(static_cast<std::size_t>(vertexCount)),
          longs(vertexCount), longLists(static_cast<std::size_t>(vertexCount)) {}

    ListCells(const ListCells&) = delete;
    ListCells& operator=(const ListCells&) = delete;

    // The records go with their blocks as the store is destroyed, and each
    // index with its record.
    ~ListCells() {
        for (int v = 0; v < listCount; v++) {
            if (longs.contains(v)) {
                longLists[v]->~LongList();
            }
        }
    }

    int count() const { return listCount; }

    // Where v's list begins: its first cells, or, where it is empty, a cell
    // for no vertex.
    const Node* firstRunOf(int v) const { return reinterpret_cast<const Node*>(&firstRuns[v]); }

    const Node* first(int v) const {
        const Node* cell = firstRunOf(v);
        return cell->id == noVertex ? nullptr : cell;
    }

    LongList* longList(int v) const { return longs.contains(v) ? longLists[v] : nullptr; }

    // Where the graph's runs, chunks and records are carved from.
    LineStore& graphStore() { return store; }

    MemoryUse memoryUse() const {
        MemoryUse use{static_cast<std::size_t>(listCount) * OwnedArray<Line>::itemBytes,
                      longs.heldBytes() +
                          static_cast<std::size_t>(listCount) * OwnedArray<LongList*>::itemBytes,
                      store.heldBytes(),
                      store.carvedBytes(),
                      0,
                      0,
                      0,
                      0};
        for (int v = 0; v < listCount; v++) {
            if (const LongList* list = longList(v)) {
                use.records += sizeof(Line);
                use.indexTables += list->ids().tableBytes();
                use.indexIds += static_cast<std::size_t>(list->ids().size()) * sizeof(int);
                use.longListRoom += static_cast<std::size_t>(list->roomLeft()) * sizeof(Node);
            }
        }
        return use;
    }

    // A long list knows its length; a short list is counted.
    int length(int v) const {
        if (longs.contains(v)) {
            return longLists[v]->listTail().length;
        }
        int cellCount = 0;
        for (const Node* cell = first(v); cell != nullptr; cell = cell->next) {
            cellCount++;
        }
        return cellCount;
    }

    // Begins an insertion of id into v's list: a short list is walked, for
    // id and for its last cell, and a long one only found.
    KELVOQ_ALWAYS_INLINE Insertion walkIfShort(int v, int id) {
        Insertion insertion{v, id, longList(v)};
        if (insertion.list == nullptr && firstRun(v)->id != noVertex) {
            for (Node* cell = firstRun(v); cell != nullptr; cell = cell->next) {
                if (cell->id == id) {
                    insertion.holdsId = true;
                    break;
                }
                insertion.tail = ListTail{cell, insertion.tail.length + 1};
            }
        }
        return insertion;
    }

    // Takes room for the cell of an insertion whose list does not hold its
    // id. A short list's next cell goes right after its last while that run
    // has room, else at the start of a new run, so where it goes follows from
    // its length alone; the cell that turns the list long, as growth says,
    // takes room for the list's record and its first chunk.
    KELVOQ_ALWAYS_INLINE void makeRoom(Insertion& insertion, const Growth& growth,
                                       LineStore& from) {
        const int cellCount = insertion.tail.length;
        if (insertion.list != nullptr) {
            insertion.place = insertion.list->roomForCell(from, insertion.id, insertion.slot);
        } else if (cellCount == growth.turnsLongAfter) {
            insertion.record = from.take(1);
            insertion.chunkCells = growth.firstChunk;
            insertion.place = from.take(linesFor(growth.firstChunk));
        } else if (cellCount == 0) {
            insertion.place = firstRun(insertion.v);
        } else if (cellCount % cellsPerRun != 0) {
            insertion.place = insertion.tail.last + 1;
        } else {
            insertion.place = from.take(1);
        }
    }

    // Links the cell of an insertion that found its list without the id, in
    // the room taken for it, and tells where it went. Nothing here can fail.
    KELVOQ_ALWAYS_INLINE Node* link(const Insertion& insertion) {
        if (insertion.record != nullptr) {
            return turnLong(insertion);
        }
        if (insertion.list != nullptr) {
            return insertion.list->append(insertion.place, insertion.id, insertion.slot);
        }
        Node* cell = new (insertion.place) Node(insertion.id);
        if (insertion.tail.last != nullptr) {
            insertion.tail.last->next = cell;
        }
        return cell;
    }

    // Writes the first runs of the vertices from begin up to end, each that of
    // an empty list.
    void writeEmptyRuns(int begin, int end) {
        for (int v = begin; v < end; v++) {
            new (firstRun(v)) Node(noVertex);
        }
    }
};

// The bulk fill: every list, none written yet, filled from a table's rows as
// addIfAbsent would fill them, with the neighbours that repeat an earlier one
// of their row marked in the table. The vertices are cut into the table's
// ranges, one a part, each filled list after list from a store of its own, so
// that each list's cells follow one another and are written once, and no two
// parts write one line.
class BulkFill {
private:
    using Insertion = ListCells::Insertion;
    using Growth = ListCells::Growth;

    // A part's store, on a line of its own: each part changes its store at
    // every piece it carves, and stores that shared a line would pass it
    // from core to core.
    struct alignas(cacheLineBytes) PartStore {
        LineStore lines;
    };

    ListCells& cells;
    NeighbourTable& table;

    // A row too short for its list to grow long: each neighbour is looked
    // for in the cells just written, which the cache still holds, as addAdj
    // would look. Tells how many neighbours repeat.
    std::uint32_t fillShortRow(int v, LineStore& from) {
        std::uint32_t repeats = 0;
        for (std::uint32_t at = table.rowStart(v); at < table.rowStart(v + 1); at++) {
            Insertion insertion = cells.walkIfShort(v, table.neighbour(at));
            if (insertion.holdsId) {
                table.markRepeat(at);
                repeats++;
            } else {
                cells.makeRoom(insertion, ListCells::edgeByEdge, from);
                cells.link(insertion);
            }
        }
        return repeats;
    }

    // A longer row: its repeats are found first, by a bit per vertex in
    // inRow, so that a list that grows long turns long as its first run
    // fills, with one chunk for all its other neighbours, and never needs its
    // index while it is filled. inRow is empty again when it returns.
    std::uint32_t fillLongRow(int v, VertexBits& inRow, LineStore& from) {
        std::uint32_t repeats = 0;
        int distinct = 0;
        for (std::uint32_t at = table.rowStart(v); at < table.rowStart(v + 1); at++) {
            const int id = table.neighbour(at);
            if (inRow.contains(id)) {
                table.markRepeat(at);
                repeats++;
            } else {
                inRow.add(id);
                distinct++;
            }
        }
        const Growth inBulk{cellsPerRun, linesFor(distinct - cellsPerRun) * cellsPerRun};
        const Growth& growth = distinct >= indexThreshold ? inBulk : ListCells::edgeByEdge;
        ListTail tail{nullptr, 0};  // while the list is short
        LongList* list = nullptr;   // once it is long
        for (std::uint32_t at = table.rowStart(v); at < table.rowStart(v + 1); at++) {
            if (table.isRepeat(at)) {
                continue;
            }
            const int id = table.neighbour(at);
            inRow.remove(id);
            if (list != nullptr) {
                // A list filled in bulk has no index, and its chunk room for
                // all the row's other neighbours.
                int* noSlot = nullptr;
                list->append(list->roomForCell(from, id, noSlot), id, noSlot);
                continue;
            }
            Insertion insertion{v, id, nullptr, false, nullptr, tail};
            cells.makeRoom(insertion, growth, from);
            tail = ListTail{cells.link(insertion), tail.length + 1};
            if (insertion.record != nullptr) {
                list = cells.longList(v);
            }
        }
        return repeats;
    }

    // Fills the lists of the vertices from begin up to end, writing each
    // first run just before its list, with room from from; tells how many
    // neighbours repeat.
    std::uint32_t fillRange(int begin, int end, LineStore& from) {
        VertexBits inRow(cells.count());
        std::uint32_t repeats = 0;
        for (int v = begin; v < end; v++) {
            cells.writeEmptyRuns(v, v + 1);
            const bool canGrowLong = table.rowStart(v + 1) - table.rowStart(v) >= indexThreshold;
            repeats += canGrowLong ? fillLongRow(v, inRow, from) : fillShortRow(v, from);
        }
        return repeats;
    }

public:
    BulkFill(ListCells& lists, NeighbourTable& rows) : cells(lists), table(rows) {}

    // Fills every list, and tells how many neighbours repeat. The graph's
    // store then takes over the parts' blocks, also where a part ran out of
    // memory: the records of the lists that turned long lie in them.
    std::uint32_t run() {
        const int partCount = table.parts();
        OwnedArray<PartStore> partStores(static_cast<std::size_t>(partCount));
        OwnedArray<std::uint32_t> partRepeats(static_cast<std::size_t>(partCount));
        const auto takeOverParts = [this, &partStores, partCount] {
            for (int part = 0; part < partCount; part++) {
                cells.graphStore().adopt(partStores[static_cast<std::size_t>(part)].lines);
            }
        };
        try {
            runParts(partCount, [this, &partStores, &partRepeats](int part) {
                const auto at = static_cast<std::size_t>(part);
                partRepeats[at] = fillRange(table.rangeBegin(part), table.rangeBegin(part + 1),
                                            partStores[at].lines);
            });
        } catch (...) {
            takeOverParts();
            throw;
        }
        takeOverParts();
        std::uint32_t repeats = 0;
        for (int part = 0; part < partCount; part++) {
            repeats += partRepeats[static_cast<std::size_t>(part)];
        }
        return repeats;
    }
};

// The lists of a graph, and the test that keeps out of a list an id it holds
// already: while the lists mirror each other, an edge is looked for in one of
// its lists, and after the first addAdj in each. It checks nothing else.
class AdjacencyLists {
private:
    using Insertion = ListCells::Insertion;

    ListCells cells;
    // Whether every list holds u exactly when u's list holds v, as addPair
    // and fill leave them; addIfAbsent ends it. While it holds, an edge is
    // looked for in one list, and each index holds only the edges that its
    // vertex keeps, about half of its list.
    bool mirrored;

    // Looks for id in v's list, whose index, if it has one, holds every id:
    // a short list is walked, a long one asks its index, which it makes if
    // it has none; then, where the list does not hold id, takes room for its
    // cell.
    KELVOQ_ALWAYS_INLINE Insertion findOrMakeRoom(int v, int id) {
        Insertion insertion = cells.walkIfShort(v, id);
        if (insertion.list != nullptr) {
            insertion.slot = insertion.list->lookUp(id, cells.firstRunOf(v), KeptIds{v, true});
            insertion.holdsId = *insertion.slot == id;
        }
        if (!insertion.holdsId) {
            cells.makeRoom(insertion, ListCells::edgeByEdge, cells.graphStore());
        }
        return insertion;
    }

    // addPair while the lists mirror each other, so that both hold the edge
    // or neither does. A short list's walk, which finds its last cell anyway,
    // tells; where both lists are long, the index of the end that keeps the
    // edge tells, and only that index takes the id. A long list that keeps
    // the edge has an index only once such a lookup has made it.
    KELVOQ_ALWAYS_INLINE PairFound addMirroredPair(int va, int vb) {
        Insertion forVa = cells.walkIfShort(va, vb);
        Insertion forVb = cells.walkIfShort(vb, va);
        bool held = forVa.holdsId || forVb.holdsId;
        if (!held && (forVa.list != nullptr || forVb.list != nullptr)) {
            held = keepsEdge(va, vb) ? lookUpKept(forVa, forVb.list != nullptr)
                                     : lookUpKept(forVb, forVa.list != nullptr);
        }
        if (!held) {
            cells.makeRoom(forVa, ListCells::edgeByEdge, cells.graphStore());
            cells.makeRoom(forVb, ListCells::edgeByEdge, cells.graphStore());
            cells.link(forVa);
            cells.link(forVb);
        }
        return PairFound{held, held};
    }

    // Lets every index go, as the lists stop mirroring each other: each is
    // made again, with every id of its list, by the next lookup.
    void stopMirroring() {
        for (int v = 0; v < cells.count(); v++) {
            if (LongList* list = cells.longList(v)) {
                list->dropIndex();
            }
        }
        mirrored = false;
    }

    // Where the end of a mirrored edge that keeps it has a long list, asks
    // its index, made if both lists are long and it has none, and tells
    // whether the list holds the id; the index's slot then stays in keeper.
    KELVOQ_ALWAYS_INLINE bool lookUpKept(Insertion& keeper, bool otherIsLong) {
        if (keeper.list == nullptr || !(otherIsLong || keeper.list->hasIndex())) {
            return false;
        }
        keeper.slot =
            keeper.list->lookUp(keeper.id, cells.firstRunOf(keeper.v), KeptIds{keeper.v, false});
        return *keeper.slot == keeper.id;
    }

public:
    // One empty list for each of vertexCount vertices.
    explicit AdjacencyLists(int vertexCount) : cells(vertexCount), mirrored(true) {}

    // Lists whose first runs are not written yet, for fill or writeEmpty.
    AdjacencyLists(int vertexCount, ListCells::ToBeFilled)
        : cells(vertexCount, ListCells::ToBeFilled{}), mirrored(true) {}

    const Node* first(int v) const { return cells.first(v); }

    int length(int v) const { return cells.length(v); }

    MemoryUse memoryUse() const { return cells.memoryUse(); }

    // Puts vb into va's list and va into vb's, each unless the list holds it
    // already, and tells which did. Both lists are looked into and their room
    // taken before either changes, so that where memory runs out neither has
    // changed.
    KELVOQ_ALWAYS_INLINE PairFound addPair(int va, int vb) {
        if (mirrored) {
            return addMirroredPair(va, vb);
        }
        const Insertion both[] = {findOrMakeRoom(va, vb), findOrMakeRoom(vb, va)};
        for (const Insertion& insertion : both) {
            if (!insertion.holdsId) {
                cells.link(insertion);
            }
        }
        return PairFound{both[0].holdsId, both[1].holdsId};
    }

    // Appends id to v's list unless the list holds it already; tells
    // whether it appended. The lists then no longer mirror each other.
    KELVOQ_ALWAYS_INLINE bool addIfAbsent(int v, int id) {
        if (mirrored) {
            stopMirroring();
        }
        const Insertion insertion = findOrMakeRoom(v, id);
        if (!insertion.holdsId) {
            cells.link(insertion);
        }
        return !insertion.holdsId;
    }

    // Makes every list, none written yet, empty, as the one-argument
    // constructor does, in partCount equal ranges of vertices, each on a
    // thread where there are threads.
    void writeEmpty(int partCount) {
        runParts(partCount, [this, partCount](int part) {
            cells.writeEmptyRuns(equalRangeBegin(cells.count(), part, partCount),
                                 equalRangeBegin(cells.count(), part + 1, partCount));
        });
    }

    // Fills every list, none written yet, from the table's rows, and marks
    // in the table the neighbours that repeat; tells how many do.
    std::uint32_t fill(NeighbourTable& table) { return BulkFill(cells, table).run(); }
};

// Writes the lines of a pair that the lists held already, va's first.
inline void writeHeld(int va, int vb, const PairFound& found) {
    if (found.vaHeldVb) {
        writeDuplicate(va, vb);
    }
    if (found.vbHeldVa) {
        writeDuplicate(vb, va);
    }
}

// An edge count after a pair went in: one more, unless both lists held the
// edge already.
inline int countedUnlessHeld(int edgeCount, const PairFound& found) {
    return found.vaHeldVb && found.vbHeldVa ? edgeCount : countedOnce(edgeCount);
}

// A graph's bulk build from an array of pairs: sorted into a table of rows
// and the lists filled from it in parts, or, where the pairs are too few to
// pay for the table's arrays by vertex, put in one by one as addEdge puts
// them; then the lines that addEdge would write, by one thread in the order
// of the pairs. The table is made first, so that its counts by vertex are
// gone before the lists' arrays come.
class BulkBuild {
private:
    const int* edges;
    std::size_t pairCount;
    int vertexCount;
    int threads;
    bool sorts;
    NeighbourTable table;  // of no vertices, where the pairs are not sorted

    // Whether the pairs are sorted into rows: where they are not too few to
    // pay for the table's arrays by vertex.
    static bool sortsPairs(std::size_t pairs, int vertices) {
        return pairs * verticesPerPairSorted >= static_cast<std::size_t>(vertices);
    }

    // Fills the lists from the table in its parts, then writes the lines.
    int fillFromTable(AdjacencyLists& adj) {
        const std::uint32_t repeats = adj.fill(table);
        // Each pair taken gives two neighbours, so fewer than two a pair
        // means that some pair was refused.
        const bool someRefused = table.neighbourCount() / 2 < pairCount;
        if (repeats > 0 || someRefused) {
            table.replayPairs(edges, pairCount, [this](int va, int vb, NeighbourTable::Fate fate) {
                if (fate == NeighbourTable::Fate::refused) {
                    writeRefusal("AddEdge: edge ", va, vb, vertexCount);
                } else if (fate == NeighbourTable::Fate::repeated) {
                    writeHeld(va, vb, PairFound{true, true});
                }
            });
        }
        return static_cast<int>((table.neighbourCount() - repeats) / 2);
    }

    // Makes the lists empty in parts by vertex, on threads, then adds the
    // pairs one by one, as addEdge adds them, and writes the lines once
    // every pair is in.
    int addInOrder(AdjacencyLists& adj) const {
        adj.writeEmpty(partsFor(static_cast<std::size_t>(vertexCount), verticesPerPart, threads));
        OwnedArray<PairFound> found(pairCount);
        int edgeCount = 0;
        for (std::size_t k = 0; k < pairCount; k++) {
            const int va = edges[2 * k];
            const int vb = edges[2 * k + 1];
            if (takesPair(va, vb, vertexCount)) {
                found[k] = adj.addPair(va, vb);
                edgeCount = countedUnlessHeld(edgeCount, found[k]);
            }
        }
        for (std::size_t k = 0; k < pairCount; k++) {
            const int va = edges[2 * k];
            const int vb = edges[2 * k + 1];
            if (takesPair(va, vb, vertexCount)) {
                writeHeld(va, vb, found[k]);
            } else {
                writeRefusal("AddEdge: edge ", va, vb, vertexCount);
            }
        }
        return edgeCount;
    }

public:
    // The build of pairTotal pairs on vertices vertices, on at most
    // threadCount threads, as partsFor counts them.
    BulkBuild(const int* pairs, std::size_t pairTotal, int vertices, int threadCount)
        : edges(pairs), pairCount(pairTotal), vertexCount(vertices), threads(threadCount),
          sorts(sortsPairs(pairTotal, vertices)),
          table(sorts ? vertices : 0, pairs, sorts ? pairTotal : 0,
                sorts ? partsFor(pairTotal, pairsPerPart, threadCount) : 1) {}

    int vertices() const { return vertexCount; }

    // Fills adj, none of whose lists is written yet, and writes the lines;
    // tells the edge count.
    int fill(AdjacencyLists& adj) { return sorts ? fillFromTable(adj) : addInOrder(adj); }
};

}  // namespace kelvoq

// An undirected graph of a fixed number of vertices, with every call checked:
// a call that is refused writes its line, two for an edge that both lists
// hold already, and changes nothing.
class Graph {
private:
    kelvoq::AdjacencyLists adj;
    int p_edgeCount;
    int p_vertexCount;

    // How many vertices a count gives: none for a count of zero or less.
    static int verticesIn(int N) { return N > 0 ? N : 0; }

    // How many pairs the bulk build reads: none of an array that is not there.
    static std::size_t pairsIn(int E, const int* edges) {
        return E > 0 && edges != nullptr ? static_cast<std::size_t>(E) : 0;
    }

    explicit Graph(kelvoq::BulkBuild&& build)
        : adj(build.vertices(), kelvoq::ListCells::ToBeFilled{}), p_edgeCount(build.fill(adj)),
          p_vertexCount(build.vertices()) {}

public:
    // A count of zero or less gives a graph without vertices.
    explicit Graph(int N) : adj(verticesIn(N)), p_edgeCount(0), p_vertexCount(verticesIn(N)) {}

    // A graph of N vertices filled from the E pairs edges[2k], edges[2k + 1]:
    // the same lists, id for id, the same counts and the same messages as
    // Graph(N) followed by addEdge for each pair in turn, on one thread per
    // thread the process may run at once.
    Graph(int N, int E, const int* edges) : Graph(N, E, edges, 0) {}

    // The same on at most threads threads, or where that is 0 or less, one
    // per thread the process may run at once, and never more than that; an
    // array too small for them to pay takes fewer. The result is the same on
    // any number of threads. With E of 0 or less, or edges null, no pair is
    // read. The array is only read, and must not change until the
    // constructor returns. The messages are written once the lists are
    // filled, so if memory runs out part way, on any thread, none is
    // written, and there is no graph; a line that throws as it is written
    // leaves the lines before it written, and no graph.
    Graph(int N, int E, const int* edges, int threads)
        : Graph(kelvoq::BulkBuild(edges, pairsIn(E, edges), verticesIn(N), threads)) {}

    Graph(const Graph&) = delete;
    Graph& operator=(const Graph&) = delete;

    // The lists release their cells as adj is destroyed.
    ~Graph() = default;

    // An edge is taken whole, or, where memory runs out, not at all. It is
    // counted as soon as both lists hold it, before any line is written, so
    // that a line that throws leaves it counted.
    void addEdge(int va, int vb) {
        if (!kelvoq::takesPair(va, vb, vertexCount())) {
            kelvoq::writeRefusal("AddEdge: edge ", va, vb, vertexCount());
            return;
        }
        const kelvoq::PairFound found = adj.addPair(va, vb);
        p_edgeCount = kelvoq::countedUnlessHeld(p_edgeCount, found);
        kelvoq::writeHeld(va, vb, found);
    }

    // Appends vb to va's list. A list shorter than indexThreshold cells is
    // walked, a longer one, or one of exactly that length, asks its index, so
    // an insertion costs the same however many neighbours va has. A list
    // that has just turned long, edge by edge or in bulk, has no index yet:
    // the first lookup into it walks it once, to make one. One cell alone
    // leaves the lists no longer mirroring each other, so the first addAdj
    // lets every index go, and each is made again with all its list's ids.
    void addAdj(int va, int vb) {
        if (!kelvoq::takesPair(va, vb, vertexCount())) {
            kelvoq::writeRefusal("addAdj: adjacency ", va, vb, vertexCount());
            return;
        }
        if (!adj.addIfAbsent(va, vb)) {
            kelvoq::writeDuplicate(va, vb);
        }
    }

    // Only the graph changes its lists: where a list's next cell goes follows
    // from its length, so a list relinked through these cells would make a
    // later insertion write into another list. Through a const graph the
    // cells can be read but not relinked. A cell handed out stays where it
    // is while the graph lives, and a walk from it reaches the rest of its
    // list, cells appended later included.
    const Node* getAdjVertices(int vid) const {
        if (!kelvoq::isValidVertex(vid, vertexCount())) {
            kelvoq::writeOutOfBounds("getAdjVertices: vertex ", vid, vertexCount());
            return nullptr;
        }
        return adj.first(vid);
    }

    Node* getAdjVertices(int vid) {
        return const_cast<Node*>(std::as_const(*this).getAdjVertices(vid));
    }

    int vertexCount() const { return p_vertexCount; }

    int edgeCount() const { return p_edgeCount; }

    // What the graph holds, part by part, beside the Graph object itself.
    MemoryUse memoryUse() const { return adj.memoryUse(); }

    int degree(int vid) const {
        if (!kelvoq::isValidVertex(vid, vertexCount())) {
            kelvoq::writeOutOfBounds("degree: vertex ", vid, vertexCount());
            return 0;
        }
        return adj.length(vid);
    }

    void printAdj() const {
        kelvoq::OutputLine out("\nAdjacencies: All Vertices and their respective adj lists:");
        out.end();
        for (int v = 0; v < vertexCount(); v++) {
            out << v << ": ";
            for (const Node* cell = adj.first(v); cell != nullptr; cell = cell->next) {
                out << cell->id << ", ";
            }
            out.end();
        }
    }
};

namespace kelvoq {

// Asks the cache for the line at address, which may be null, and goes on:
// the compiler's extension does, the plain form asks nothing. It must be
// inlined, as GCC drops a request in a function that is called.
KELVOQ_ALWAYS_INLINE inline void requestLine(const void* address) {
#if defined(KELVOQ_EXTENSIONS)
    __builtin_prefetch(address);
#else
    static_cast<void>(address);
#endif
}

// A search that enters a line at cell asks for what follows the line, which
// the line's last cell names where the list fills the line, as a piece's end
// is where a walk would wait: the request is on its way while the walk checks
// the line's cells and descends from them. Only cells of the list are read.
KELVOQ_ALWAYS_INLINE inline void askForLineAfter(const Node* cell) {
    if (!beginsLine(cell)) {
        return;
    }
    const Node* last = cell;
    for (int cellsSeen = 1; cellsSeen < cellsPerRun; cellsSeen++) {
        if (last->next != last + 1) {
            return;
        }
        last = last->next;
    }
    requestLine(last->next);
}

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

    Frame& top() { return frames[depth - 1]; }

    void push(const Frame& frame) { frames[depth++] = frame; }

    void pop() { depth--; }

    // The frame that the top returns to, null where there is none.
    const Frame* belowTop() const { return depth >= 2 ? &frames[depth - 2] : nullptr; }
};

}  // namespace kelvoq

// Which vertices a depth-first search from one root reaches, and from which
// vertex each of them was entered.
class Paths {
private:
    int rootVid;
    int N;
    kelvoq::OwnedArray<bool> wasVisited;
    kelvoq::OwnedArray<int> fromVertex;

    // vid, once it is known to lie in the graph: a root out of range is
    // written and thrown before any table is made.
    static int validRoot(int vid, int vertexCount) {
        if (!kelvoq::isValidVertex(vid, vertexCount)) {
            kelvoq::writeOutOfBounds("DepthFirstPaths constructor: vertex ", vid, vertexCount);
            throw std::invalid_argument(
                "DepthFirstPaths constructor: root vertex is out of range. Abort.");
        }
        return vid;
    }

    // Enters vertices from vid, which the tables hold, depth first in the
    // order of their lists, as a recursive search would. Each vertex is
    // entered at most once and vid is pushed once, so N frames suffice. Only
    // a graph larger than the one this search was built for can lead to a
    // vertex it cannot hold; that vertex gets the line that a recursive step
    // would give it.
    void search(const Graph* g, int vid) {
        kelvoq::FrameStack stack(N);
        wasVisited[vid] = true;
        stack.push(kelvoq::Frame{vid, g->getAdjVertices(vid)});
        while (!stack.empty()) {
            kelvoq::Frame& top = stack.top();
            // Most cells lead back to vertices already entered; passing over
            // them in a tight loop keeps the frame out of the way.
            const Node* cell = top.next;
            while (cell != nullptr) {
                kelvoq::askForLineAfter(cell);
                if (!kelvoq::isValidVertex(cell->id, N) || !wasVisited[cell->id]) {
                    break;
                }
                cell = cell->next;
            }
            if (cell == nullptr) {
                stack.pop();
                // The walk goes back to the top's list, then, once that ends,
                // to the list below it, which a descent has had time to push
                // out of the cache: asked for now, it is back by then.
                if (const kelvoq::Frame* below = stack.belowTop()) {
                    kelvoq::requestLine(below->next);
                }
                continue;
            }
            top.next = cell->next;
            const int w = cell->id;
            if (!kelvoq::isValidVertex(w, N)) {
                kelvoq::writeOutOfBounds("dfs(): vertex ", w, N);
                continue;
            }
            wasVisited[w] = true;
            fromVertex[w] = top.vid;
            stack.push(kelvoq::Frame{w, g->getAdjVertices(w)});
        }
    }

public:
    Paths(const Graph* g, int vid)
        : rootVid(validRoot(vid, g->vertexCount())), N(g->vertexCount()),
          wasVisited(static_cast<std::size_t>(N)), fromVertex(static_cast<std::size_t>(N)) {
        for (int v = 0; v < N; v++) {
            wasVisited[v] = false;
            fromVertex[v] = -1;
        }
        search(g, vid);
    }

    Paths(const Paths&) = delete;
    Paths& operator=(const Paths&) = delete;

    // The tables go with their members.
    ~Paths() = default;

    // A further step of the search, from vid; a vertex out of this search's
    // range gets its line and nothing else.
    void dfs(const Graph* g, int vid) {
        if (!kelvoq::isValidVertex(vid, N)) {
            kelvoq::writeOutOfBounds("dfs(): vertex ", vid, N);
            return;
        }
        search(g, vid);
    }

    bool hasPathTo(int vb) const {
        if (!kelvoq::isValidVertex(vb, N)) {
            kelvoq::writeOutOfBounds("hasPathTo(): vertex ", vb, N);
            return false;
        }
        return wasVisited[vb];
    }

    // The vertex from which vb was entered; -1 for the root, for a vertex not
    // reached and for a vertex out of range.
    int fromVertexOf(int vb) const { return kelvoq::isValidVertex(vb, N) ? fromVertex[vb] : -1; }

    int rootVertex() const { return rootVid; }
};

// Reads an int from standard input and returns it. Blanks are skipped, and
// the int that a token begins with is read; a token that begins with none
// gets the retry message, and the rest of its line is thrown away, as is a
// token that the caller's own read failed on. The caller writes the first
// question. When nothing but blanks is left before the end of input, or the
// stream is broken, no retry can succeed, so it throws.
inline int getIntegerInput() {
    // A stream that has failed but neither ended nor broken stopped at a
    // token that the caller's own read could not take: pass over it too.
    bool afterBadToken = std::cin.rdstate() == std::ios::failbit;
    for (;;) {
        if (afterBadToken) {
            std::cin.clear();
            std::cin.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
            std::cout << "That's not an integer - please try again: ";
        }
        if ((std::cin >> std::ws).eof() || !std::cin) {
            throw std::runtime_error(
                "getIntegerInput: standard input ended before an integer was read");
        }
        int num = 0;
        if (std::cin >> num) {
            return num;
        }
        afterBadToken = true;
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
