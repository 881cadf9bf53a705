// Replaces the global operator new and delete, which the program's cells and
// arrays and Boost's containers all go through. The array and sized forms
// reach these by default. Kept in its own file so that the compiler does not
// see malloc behind operator new where the two are mixed.
#include "heap_count.h"

#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <new>

namespace {

bool counting = false;
std::size_t held = 0;
std::size_t peak = 0;

std::size_t chunkSize(void* block) { return malloc_usable_size(block) + sizeof(std::size_t); }

}  // namespace

void heapCount::start() {
    held = 0;
    peak = 0;
    counting = true;
}

void heapCount::stop() { counting = false; }

std::size_t heapCount::peakBytes() { return peak; }

void* operator new(std::size_t size) {
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    if (counting) {
        held += chunkSize(block);
        peak = std::max(peak, held);
    }
    return block;
}

void operator delete(void* block) noexcept {
    if (counting && block != nullptr) {
        held -= chunkSize(block);
    }
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept { operator delete(block); }
