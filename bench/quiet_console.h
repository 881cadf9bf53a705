// The program's console, quieted while the benchmark's tools build a graph.
#pragma once

#include <iostream>
#include <streambuf>

// Takes the program's messages for loops and repeats while a case runs, and
// throws them away once they are formatted, as a terminal would not.
class QuietConsole {
public:
    QuietConsole() : saved(std::cout.rdbuf(&discard)) {}

    QuietConsole(const QuietConsole&) = delete;
    QuietConsole& operator=(const QuietConsole&) = delete;

    ~QuietConsole() { std::cout.rdbuf(saved); }

private:
    class Discard : public std::streambuf {
    protected:
        int_type overflow(int_type c) override { return traits_type::not_eof(c); }
        std::streamsize xsputn(const char*, std::streamsize count) override { return count; }
    };

    Discard discard;
    std::streambuf* saved;
};
