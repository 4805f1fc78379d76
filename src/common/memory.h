#pragma once

#include <cstddef>

namespace tamblin::common {

// Heap helpers used by the picture, frame and halftone code. A failure has shown its box by the
// time null comes back, so callers only pass the null upward.

// size bytes, contents not set; a size of 0 notes it and allocates 1 byte.
void* lmalloc(std::size_t size);
// The same, zeroed.
void* lcalloc(std::size_t size);
// Releases memory from either; null does nothing.
void lfree(void* pointer);
// Copy made with lmalloc, terminator included; null gives null.
char* lstrdup(const char* text);

// Test support: the next `successes` allocations succeed, every later one fails as if the heap
// were exhausted. A negative value switches the failure off again.
void FailAllocationsAfter(long successes);

}  // namespace tamblin::common
