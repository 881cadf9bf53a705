// The second unit that includes the program; see two_units_test.cpp.
#include "../main.cpp"

#include <string>

#include "capture.h"

std::string listingFromTheOtherUnit() {
    ConsoleCapture console;
    Graph g(2);
    g.addEdge(1, 0);
    g.addEdge(0, 1);
    Paths p(&g, 0);
    console.takeOutput();
    g.printAdj();
    return console.takeOutput();
}
