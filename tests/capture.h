// Puts std::cout (and, where asked, std::cin) on in-memory buffers while a
// test runs, and restores both afterwards.
#pragma once

#include <iostream>
#include <sstream>
#include <string>

class ConsoleCapture {
public:
    explicit ConsoleCapture(const std::string& input = "")
        : in(input), savedOut(std::cout.rdbuf(out.rdbuf())), savedIn(std::cin.rdbuf(in.rdbuf())) {
        std::cin.clear();
    }

    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;

    ~ConsoleCapture() {
        std::cout.rdbuf(savedOut);
        std::cin.rdbuf(savedIn);
        std::cin.clear();
    }

    // What was written since the last call.
    std::string takeOutput() {
        std::string text = out.str();
        out.str("");
        return text;
    }

    // What standard input still holds.
    std::string unreadInput() {
        std::string rest;
        std::getline(in, rest, '\0');
        return rest;
    }

private:
    std::ostringstream out;
    std::istringstream in;
    std::streambuf* savedOut;
    std::streambuf* savedIn;
};
