// Counts the heap that the global operator new hands out, in malloc's chunks
// (the usable size plus the chunk header), while counting is switched on.
#pragma once

#include <cstddef>

namespace heapCount {

void start();
void stop();
// The most held at once between start and stop.
std::size_t peakBytes();
// What was held at stop, of what was taken since start.
std::size_t heldBytes();
// What malloc counts in use now, in its chunks, however it was asked for.
std::size_t mallocInUse();

}  // namespace heapCount
