// This unit and two_units_other.cpp both include the program, as two units of
// a user's program might; that they link into one executable is the test.
#include "../main.cpp"

#include <gtest/gtest.h>

#include <string>

#include "capture.h"

std::string listingFromTheOtherUnit();

namespace {

TEST(TwoUnits, BothUseTheProgram) {
    ConsoleCapture console;
    Graph g(2);
    g.addEdge(0, 1);
    g.printAdj();
    const std::string here = console.takeOutput();
    EXPECT_EQ(here, listingFromTheOtherUnit());
    EXPECT_EQ(here,
              "\nAdjacencies: All Vertices and their respective adj lists:\n0: 1, \n1: 0, \n");
}

}  // namespace
