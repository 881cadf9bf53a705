// Feeds arbitrary bytes to getIntegerInput as its standard input. It must
// return the int that a plain reading of the bytes finds, after one retry
// message for each line it had to throw away, or throw when nothing but
// blanks is left; it must never hang.
#include "../../main.cpp"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "../capture.h"
#include "fuzz_check.h"

namespace {

struct Reading {
    bool found;
    int value;
    int discardedLines;
};

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Blanks and newlines are skipped, and the reading ends where nothing else
// is left; then an optional sign and decimal digits make an int if they fit.
// Anything else fails the attempt, and the rest of its line is thrown away.
Reading readInteger(const std::string& input) {
    Reading reading{false, 0, 0};
    std::size_t at = 0;
    for (;;) {
        while (at < input.size() && isBlank(input[at])) {
            at++;
        }
        if (at == input.size()) {
            return reading;
        }
        const bool negative = input[at] == '-';
        if (input[at] == '-' || input[at] == '+') {
            at++;
        }
        long long magnitude = 0;
        bool digits = false;
        bool fits = true;
        while (at < input.size() && input[at] >= '0' && input[at] <= '9') {
            digits = true;
            magnitude = magnitude * 10 + (input[at] - '0');
            if (magnitude > 1LL + INT_MAX) {
                fits = false;
                magnitude = 1LL + INT_MAX;
            }
            at++;
        }
        const long long value = negative ? -magnitude : magnitude;
        if (digits && fits && value >= INT_MIN && value <= INT_MAX) {
            reading.found = true;
            reading.value = static_cast<int>(value);
            return reading;
        }
        const std::size_t newline = input.find('\n', at);
        at = newline == std::string::npos ? input.size() : newline + 1;
        reading.discardedLines++;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    ConsoleCapture console(input);

    bool returned = false;
    int value = 0;
    try {
        value = getIntegerInput();
        returned = true;
    } catch (const std::runtime_error&) {
    }

    const Reading expected = readInteger(input);
    FUZZ_CHECK(returned == expected.found);
    FUZZ_CHECK(!returned || value == expected.value);
    std::string retries;
    for (int i = 0; i < expected.discardedLines; i++) {
        retries += "That's not an integer - please try again: ";
    }
    FUZZ_CHECK(console.takeOutput() == retries);
    return 0;
}
