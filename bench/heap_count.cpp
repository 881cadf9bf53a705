// Replaces the global operator new and delete, which the program's cell
// blocks and arrays and Boost's containers all go through. The array and
// sized forms reach these by default; the over-aligned forms, which the
// graph's blocks use, do not, so they are replaced too. Kept in its own file
// so that the compiler does not see malloc behind operator new where the two
// are mixed.
#include "heap_count.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// The bulk build allocates on several threads at once.
std::atomic<bool> counting{false};
std::atomic<std::size_t> held{0};
std::atomic<std::size_t> peak{0};

std::size_t chunkSize(void* block) { return malloc_usable_size(block) + sizeof(std::size_t); }

void* counted(void* block) {
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    if (counting) {
        const std::size_t now = held += chunkSize(block);
        std::size_t highest = peak;
        while (now > highest && !peak.compare_exchange_weak(highest, now)) {
        }
    }
    return block;
}

}  // namespace

void heapCount::start() {
    held = 0;
    peak = 0;
    counting = true;
}

void heapCount::stop() { counting = false; }

std::size_t heapCount::peakBytes() { return peak; }

std::size_t heapCount::heldBytes() { return held; }

std::size_t heapCount::mallocInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

void* operator new(std::size_t size) { return counted(std::malloc(size == 0 ? 1 : size)); }

void* operator new(std::size_t size, std::align_val_t alignment) {
    const auto align = static_cast<std::size_t>(alignment);
    // aligned_alloc wants a whole number of alignments.
    return counted(std::aligned_alloc(align, (size + align - 1) / align * align));
}

void operator delete(void* block) noexcept {
    if (counting && block != nullptr) {
        held -= chunkSize(block);
    }
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept { operator delete(block); }

void operator delete(void* block, std::align_val_t) noexcept { operator delete(block); }

void operator delete(void* block, std::size_t, std::align_val_t) noexcept {
    operator delete(block);
}
