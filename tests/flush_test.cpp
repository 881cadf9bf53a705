// Checks where standard output is flushed. An end of line is a newline and a
// flush, so that a message is out when the call that writes it returns, for a
// person at a terminal, for a process reading a pipe, and when the program is
// later killed. The program's entry is compiled in under another name, so
// that its whole transcript can be checked here too.
#define main runDemonstration
#include "../main.cpp"
#undef main

#include <gtest/gtest.h>

#include <algorithm>
#include <ios>
#include <locale>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

// Keeps what is written, with a '|' wherever the stream was flushed; none of
// the program's output holds that character.
class FlushMarkingBuffer : public std::streambuf {
public:
    std::string marked;

protected:
    int_type overflow(int_type c) override {
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            marked.push_back(traits_type::to_char_type(c));
        }
        return traits_type::not_eof(c);
    }

    std::streamsize xsputn(const char* text, std::streamsize count) override {
        marked.append(text, static_cast<std::size_t>(count));
        return count;
    }

    int sync() override {
        marked.push_back('|');
        return 0;
    }
};

struct Writer {
    const char* name;
    void (*write)();
    const char* marked;  // the output, with '|' at each flush

    friend std::ostream& operator<<(std::ostream& os, const Writer& writer) {
        return os << writer.name;
    }
};

std::string writerName(const ::testing::TestParamInfo<Writer>& info) { return info.param.name; }

class FlushTest : public ::testing::TestWithParam<Writer> {};

TEST_P(FlushTest, FlushesAtEachEndOfLine) {
    FlushMarkingBuffer buffer;
    std::istringstream input("abc\n7\n");
    std::streambuf* const savedOut = std::cout.rdbuf(&buffer);
    std::streambuf* const savedIn = std::cin.rdbuf(input.rdbuf());
    GetParam().write();
    std::cout.rdbuf(savedOut);
    std::cin.rdbuf(savedIn);
    EXPECT_EQ(buffer.marked, GetParam().marked);
}

const Writer writers[] = {
    {"addEdge_out_of_range", [] { Graph(9).addEdge(9, 9); },
     "AddEdge: edge 9, 9is out of bounds 0, 8. Abort.\n|"},
    {"addEdge_loop", [] { Graph(9).addEdge(3, 3); },
     "AddEdge: edge 3, 3is a self-referencing loop. Abort.\n|"},
    {"addEdge_duplicate",
     [] {
         Graph g(9);
         g.addEdge(0, 1);
         g.addEdge(1, 0);
     },
     "addAdj(): duplicate adjacency 0 already exists for 1. Ignorning add for 0\n|"
     "addAdj(): duplicate adjacency 1 already exists for 0. Ignorning add for 1\n|"},
    {"addAdj_out_of_range", [] { Graph(9).addAdj(-1, 2); },
     "addAdj: adjacency -1, 2is out of bounds 0, 8. Abort.\n|"},
    {"addAdj_loop", [] { Graph(9).addAdj(4, 4); },
     "addAdj: adjacency 4, 4is a self-referencing loop. Abort.\n|"},
    {"getAdjVertices_out_of_range", [] { Graph(9).getAdjVertices(9); },
     "getAdjVertices: vertex 9is out of bounds 0, 8. Abort.\n|"},
    {"printAdj",
     [] {
         Graph g(3);
         g.addEdge(0, 1);
         g.printAdj();
     },
     "\nAdjacencies: All Vertices and their respective adj lists:\n|0: 1, \n|1: 0, \n|2: \n|"},
    {"search_root_out_of_range",
     [] {
         const Graph g(9);
         try {
             Paths p(&g, 9);
         } catch (const std::invalid_argument&) {
         }
     },
     "DepthFirstPaths constructor: vertex 9is out of bounds 0, 8. Abort.\n|"},
    {"search_vertex_out_of_range",
     [] {
         Graph g(9);
         Paths p(&g, 0);
         p.dfs(&g, 9);
         p.hasPathTo(-1);
     },
     "dfs(): vertex 9is out of bounds 0, 8. Abort.\n|"
     "hasPathTo(): vertex -1is out of bounds 0, 8. Abort.\n|"},
    // The banner and the two headings open with a newline of their own.
    {"demonstration", [] { runDemonstration(); },
     "Kelvoq - Print all ajacencies \n"
     "here is your graph:\n|"
     "\nAdjacencies: All Vertices and their respective adj lists:\n|"
     "0: 1, 2, \n|1: 0, 3, 4, \n|2: 0, 5, 6, \n|3: 1, \n|4: 1, \n|5: 2, \n|6: 2, \n|7: \n|8: \n|"
     "\nThese vertices can be reached from vertex 4:....\n|"
     "0, 1, 2, 3, 4, 5, 6, |"},
};

INSTANTIATE_TEST_SUITE_P(Output, FlushTest, ::testing::ValuesIn(writers), writerName);

// The retry message asks for no flush of its own, but standard input is tied
// to standard output, so the read that follows flushes it: the message is out
// while the next read waits. How often the prompt flushes besides is its own
// affair.
TEST(Output, RetryMessageIsFlushedBeforeTheNextRead) {
    FlushMarkingBuffer buffer;
    std::istringstream input("abc\n7\n");
    std::streambuf* const savedOut = std::cout.rdbuf(&buffer);
    std::streambuf* const savedIn = std::cin.rdbuf(input.rdbuf());
    const int value = getIntegerInput();
    std::cout.rdbuf(savedOut);
    std::cin.rdbuf(savedIn);
    EXPECT_EQ(value, 7);
    const std::string message = "That's not an integer - please try again: ";
    std::string unmarked = buffer.marked;
    unmarked.erase(std::remove(unmarked.begin(), unmarked.end(), '|'), unmarked.end());
    EXPECT_EQ(unmarked, message);
    EXPECT_NE(buffer.marked.find(message + "|"), std::string::npos) << buffer.marked;
}

// A line longer than the buffer it is formatted in goes out in several
// writes, and is still whole and flushed once, at its end.
TEST(Output, ALineLongerThanItsBufferIsFlushedOnceAtItsEnd) {
    const int leaves = 4000;  // the hub's line takes some 24,000 bytes
    Graph star(leaves + 1);
    for (int leaf = 1; leaf <= leaves; leaf++) {
        star.addEdge(0, leaf);
    }
    std::string expected = "\nAdjacencies: All Vertices and their respective adj lists:\n|0: ";
    for (int leaf = 1; leaf <= leaves; leaf++) {
        expected += std::to_string(leaf) + ", ";
    }
    expected += "\n|";
    for (int leaf = 1; leaf <= leaves; leaf++) {
        expected += std::to_string(leaf) + ": 0, \n|";
    }
    FlushMarkingBuffer buffer;
    std::streambuf* const saved = std::cout.rdbuf(&buffer);
    star.printAdj();
    std::cout.rdbuf(saved);
    EXPECT_EQ(buffer.marked, expected);
}

// Groups every digit, with a dot between.
class GroupsEachDigit : public std::numpunct<char> {
protected:
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\1"; }
};

// Ints are written in plain decimal and unpadded whatever the stream is set
// to: its base, its sign, its width and a locale that groups digits.
TEST(Output, IntsAreInPlainDecimalWhateverTheStreamIsSetTo) {
    Graph graph(13);
    graph.addEdge(12, 10);
    FlushMarkingBuffer buffer;
    std::streambuf* const savedBuffer = std::cout.rdbuf(&buffer);
    const std::locale savedLocale =
        std::cout.imbue(std::locale(std::cout.getloc(), new GroupsEachDigit));
    const std::ios::fmtflags savedFlags = std::cout.flags(std::ios::hex | std::ios::showbase |
                                                          std::ios::showpos | std::ios::uppercase);
    const char savedFill = std::cout.fill('*');
    std::cout.width(9);
    graph.addEdge(10, 12);
    graph.addEdge(-15, 30);
    graph.printAdj();
    std::cout.fill(savedFill);
    std::cout.flags(savedFlags);
    std::cout.imbue(savedLocale);
    std::cout.rdbuf(savedBuffer);
    std::cout.width(0);
    EXPECT_EQ(buffer.marked,
              "addAdj(): duplicate adjacency 12 already exists for 10. Ignorning add for 12\n|"
              "addAdj(): duplicate adjacency 10 already exists for 12. Ignorning add for 10\n|"
              "AddEdge: edge -15, 30is out of bounds 0, 12. Abort.\n|"
              "\nAdjacencies: All Vertices and their respective adj lists:\n|"
              "0: \n|1: \n|2: \n|3: \n|4: \n|5: \n|6: \n|7: \n|8: \n|9: \n|10: 12, \n|11: \n|"
              "12: 10, \n|");
}

// A width that the caller left on standard output, with its fill and
// adjustment, and what a call of the program's must then write.
struct LeftWidth {
    const char* name;
    int width;
    char fill;
    std::ios::fmtflags adjust;
    void (*call)();
    std::string written;

    friend std::ostream& operator<<(std::ostream& os, const LeftWidth& left) {
        return os << left.name;
    }
};

class LeftWidthTest : public ::testing::TestWithParam<LeftWidth> {};

// The first piece of the program's line takes the width, padded as one
// insertion pads it, and the width is then used up: what the caller writes
// next is not padded, and every other setting of the stream is as it was.
TEST_P(LeftWidthTest, IsTakenByTheLinesFirstPieceAlone) {
    const LeftWidth& left = GetParam();
    FlushMarkingBuffer buffer;
    std::streambuf* const savedBuffer = std::cout.rdbuf(&buffer);
    const std::ios::fmtflags savedFlags = std::cout.flags();
    const char savedFill = std::cout.fill(left.fill);
    std::cout.setf(left.adjust, std::ios::adjustfield);
    std::cout.precision(3);
    const std::ios::fmtflags flagsBefore = std::cout.flags();
    std::cout.width(left.width);
    left.call();
    const std::streamsize widthAfter = std::cout.width();
    const std::ios::fmtflags flagsAfter = std::cout.flags();
    const char fillAfter = std::cout.fill();
    const std::streamsize precisionAfter = std::cout.precision();
    std::cout << "x";
    std::cout.rdbuf(savedBuffer);
    std::cout.fill(savedFill);
    std::cout.flags(savedFlags);
    std::cout.precision(6);
    EXPECT_EQ(buffer.marked, left.written + "x");
    EXPECT_EQ(widthAfter, 0);
    EXPECT_EQ(flagsAfter, flagsBefore);
    EXPECT_EQ(fillAfter, left.fill);
    EXPECT_EQ(precisionAfter, 3);
}

void listTwoVertices() { Graph(2).printAdj(); }

void refuseALoop() { Graph(9).addEdge(3, 3); }

const LeftWidth leftWidths[] = {
    {"listing_narrower_than_its_heading", 8, ' ', std::ios::right, listTwoVertices,
     "\nAdjacencies: All Vertices and their respective adj lists:\n|0: \n|1: \n|"},
    {"message_narrower_than_its_prefix", 8, ' ', std::ios::right, refuseALoop,
     "AddEdge: edge 3, 3is a self-referencing loop. Abort.\n|"},
    {"message_padded_before", 20, '.', std::ios::right, refuseALoop,
     "......AddEdge: edge 3, 3is a self-referencing loop. Abort.\n|"},
    {"message_padded_after", 20, '*', std::ios::left, refuseALoop,
     "AddEdge: edge ******3, 3is a self-referencing loop. Abort.\n|"},
    {"listing_padded_before", 60, '_', std::ios::right, listTwoVertices,
     "__\nAdjacencies: All Vertices and their respective adj lists:\n|0: \n|1: \n|"},
    {"text_adjusted_internally_padded_before", 20, '.', std::ios::internal, refuseALoop,
     "......AddEdge: edge 3, 3is a self-referencing loop. Abort.\n|"},
    {"wider_than_the_buffer", kelvoq::OutputLine::bufferBytes + 3, '#', std::ios::left, refuseALoop,
     "AddEdge: edge " + std::string(kelvoq::OutputLine::bufferBytes + 3 - 14, '#') +
         "3, 3is a self-referencing loop. Abort.\n|"},
};

INSTANTIATE_TEST_SUITE_P(Output, LeftWidthTest, ::testing::ValuesIn(leftWidths),
                         [](const ::testing::TestParamInfo<LeftWidth>& left) {
                             return std::string(left.param.name);
                         });

// Refuses every write, or every flush, as a full device or a closed pipe does.
class FailingBuffer : public std::streambuf {
public:
    explicit FailingBuffer(bool writes) : failsWrites(writes) {}

protected:
    int_type overflow(int_type c) override {
        return failsWrites ? traits_type::eof() : traits_type::not_eof(c);
    }

    std::streamsize xsputn(const char*, std::streamsize count) override {
        return failsWrites ? 0 : count;
    }

    int sync() override { return failsWrites ? 0 : -1; }

private:
    bool failsWrites;
};

// A line that cannot be written or flushed marks the stream as bad, as
// operator<< and std::endl do, so that the program can tell that its
// transcript was lost.
TEST(Output, AWriteOrFlushThatFailsMarksTheStream) {
    const struct {
        const char* name;
        void (*write)();
    } listingAndMessage[] = {
        {"listing",
         [] {
             Graph g(3);
             g.addEdge(0, 1);
             g.printAdj();
         }},
        {"message", [] { Graph(9).addEdge(3, 3); }},
    };
    for (const bool failsWrites : {true, false}) {
        for (const auto& writer : listingAndMessage) {
            FailingBuffer buffer(failsWrites);
            std::streambuf* const saved = std::cout.rdbuf(&buffer);
            writer.write();
            const bool bad = std::cout.bad();
            std::cout.rdbuf(saved);
            std::cout.clear();
            EXPECT_TRUE(bad) << writer.name
                             << (failsWrites ? " refused a write" : " refused a flush");
        }
    }
}

}  // namespace
