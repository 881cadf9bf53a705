// Replaces the global operator new and delete in every form, the
// over-aligned ones that the cells' blocks use among them, so that a test
// can count, and fail, what the program asks of the heap. A test that
// includes it, once in its program, defines the three hooks in namespace
// heapHooks: beforeTaking, which may throw std::bad_alloc to fail an
// allocation, and taken and released, each told the size asked for.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>

namespace heapHooks {

void beforeTaking();
void taken(std::size_t size);
void released(std::size_t size);

// A block is preceded by a header of one alignment, at least 16 bytes,
// whose last two words keep the alignment and the size asked for.
inline void* allocate(std::size_t size, std::size_t alignment) {
    beforeTaking();
    // aligned_alloc wants a whole number of alignments.
    auto* raw = static_cast<unsigned char*>(
        std::aligned_alloc(alignment, (size / alignment + 2) * alignment));
    if (raw == nullptr) {
        throw std::bad_alloc();
    }
    unsigned char* block = raw + alignment;
    reinterpret_cast<std::size_t*>(block)[-2] = alignment;
    reinterpret_cast<std::size_t*>(block)[-1] = size;
    taken(size);
    return block;
}

inline void release(void* block) {
    if (block != nullptr) {
        const std::size_t alignment = static_cast<std::size_t*>(block)[-2];
        released(static_cast<std::size_t*>(block)[-1]);
        std::free(static_cast<unsigned char*>(block) - alignment);
    }
}

static_assert(alignof(std::max_align_t) >= 2 * sizeof(std::size_t), "a header holds two words");

}  // namespace heapHooks

void* operator new(std::size_t size) {
    return heapHooks::allocate(size, alignof(std::max_align_t));
}

void* operator new(std::size_t size, std::align_val_t alignment) {
    return heapHooks::allocate(size, static_cast<std::size_t>(alignment));
}

void operator delete(void* block) noexcept { heapHooks::release(block); }

void operator delete(void* block, std::size_t) noexcept { heapHooks::release(block); }

void operator delete(void* block, std::align_val_t) noexcept { heapHooks::release(block); }

void operator delete(void* block, std::size_t, std::align_val_t) noexcept {
    heapHooks::release(block);
}

// The array forms reach the ones above by default, but not under
// AddressSanitizer, which brings its own.
void* operator new[](std::size_t size) { return operator new(size); }

void* operator new[](std::size_t size, std::align_val_t alignment) {
    return operator new(size, alignment);
}

void operator delete[](void* block) noexcept { operator delete(block); }

void operator delete[](void* block, std::size_t) noexcept { operator delete(block); }

void operator delete[](void* block, std::align_val_t) noexcept { operator delete(block); }

void operator delete[](void* block, std::size_t, std::align_val_t) noexcept {
    operator delete(block);
}
