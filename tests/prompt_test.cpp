#include "../main.cpp"

#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>
#include <string>

#include "capture.h"

namespace {

const std::string retry = "That's not an integer - please try again: ";

std::string retries(int count) {
    std::string text;
    for (int i = 0; i < count; i++) {
        text += retry;
    }
    return text;
}

struct Answer {
    std::string input;
    int value;
    int retries;
    const char* unread;

    friend std::ostream& operator<<(std::ostream& os, const Answer& answer) {
        return os << ::testing::PrintToString(answer.input.substr(0, 40));
    }
};

class AnswerTest : public ::testing::TestWithParam<Answer> {};

TEST_P(AnswerTest, ReturnsTheFirstInteger) {
    const Answer& answer = GetParam();
    ConsoleCapture console(answer.input);
    EXPECT_EQ(getIntegerInput(), answer.value);
    EXPECT_EQ(console.takeOutput(), retries(answer.retries));
    EXPECT_EQ(console.unreadInput(), answer.unread);
}

const Answer answers[] = {
    {"42\n", 42, 0, "\n"},
    {"abc\n7\n", 7, 1, "\n"},
    {"12abc\nnext\n", 12, 0, "abc\nnext\n"},
    {"99999999999\n5\n", 5, 1, "\n"},
    {"-2147483649\n-2147483648\n", INT_MIN, 1, "\n"},
    {"2147483647", INT_MAX, 0, ""},
    {"\n\n  \t\n -8\n", -8, 0, "\n"},
    {"x\n\n y z\n\n+9 10\n", 9, 2, " 10\n"},
    {"- 3\n3\n", 3, 1, "\n"},
    {std::string(100000, 'x') + "\n6\n", 6, 1, "\n"},  // a bad line goes whole, however long
};

INSTANTIATE_TEST_SUITE_P(Prompt, AnswerTest, ::testing::ValuesIn(answers));

struct Exhausted {
    const char* input;
    int retries;

    friend std::ostream& operator<<(std::ostream& os, const Exhausted& exhausted) {
        return os << ::testing::PrintToString(std::string(exhausted.input));
    }
};

class ExhaustedTest : public ::testing::TestWithParam<Exhausted> {};

// Without this stop the retry message would be written forever. Every token
// that is not an int gets its retry message, whether or not reading it
// reached the end; only a read that finds nothing but blanks throws.
TEST_P(ExhaustedTest, ThrowsAtEndOfInput) {
    const Exhausted& exhausted = GetParam();
    ConsoleCapture console(exhausted.input);
    EXPECT_THROW(getIntegerInput(), std::runtime_error);
    EXPECT_EQ(console.takeOutput(), retries(exhausted.retries));
}

INSTANTIATE_TEST_SUITE_P(Prompt, ExhaustedTest,
                         ::testing::Values(Exhausted{"", 0}, Exhausted{"\n \n", 0},
                                           Exhausted{"abc\n", 1}, Exhausted{"abc", 1},
                                           Exhausted{"abc\n\ndef\n\n", 2}, Exhausted{"-", 1},
                                           Exhausted{"+", 1}, Exhausted{"99999999999", 1},
                                           Exhausted{"-2147483649", 1},
                                           Exhausted{"x\n99999999999", 2}));

// A caller's own read that failed on a token leaves the stream failed and
// the token unread: the prompt passes over that token as over any other that
// is not an int. A stream that failed at its end has nothing left to read.
TEST(Prompt, GoesOnAfterTheCallersFailedRead) {
    ConsoleCapture console("abc\n5\n");
    int number = 0;
    ASSERT_FALSE(std::cin >> number);
    EXPECT_EQ(getIntegerInput(), 5);
    EXPECT_EQ(console.takeOutput(), retry);
    EXPECT_EQ(console.unreadInput(), "\n");
}

TEST(Prompt, ThrowsAfterTheCallersReadFailedAtTheEnd) {
    ConsoleCapture console(" \n ");
    int number = 0;
    ASSERT_FALSE(std::cin >> number);
    ASSERT_TRUE(std::cin.eof());
    EXPECT_THROW(getIntegerInput(), std::runtime_error);
    EXPECT_EQ(console.takeOutput(), "");
}

TEST(Prompt, ThrowsOnABrokenStream) {
    ConsoleCapture console;
    std::cin.rdbuf(nullptr);
    EXPECT_THROW(getIntegerInput(), std::runtime_error);
    EXPECT_EQ(console.takeOutput(), "");
}

}  // namespace
