/*
 * Wraps the C heap so that a failed allocation shows a box before null is returned; one countdown,
 * shared by lmalloc, lcalloc and through lmalloc by lstrdup, can make them fail on purpose.
 */
#include "common/memory.h"

#include <cstdlib>
#include <cstring>

#include "common/failure_countdown.h"
#include "common/message_box.h"

namespace tamblin::common {
namespace {
FailureCountdown allocations;

bool AllocationAllowed() { return allocations.Allow(); }
}  // namespace

void FailAllocationsAfter(long successes) { allocations.Set(successes); }

void* lmalloc(std::size_t size) {
  if (size == 0) {
    NoteBox("lmalloc given zero size!");
    // malloc(0) may return null, which would be reported below as exhaustion.
    size = 1;
  }
  // A refused call never reaches the heap and takes the same path as real exhaustion.
  void* memory = AllocationAllowed() ? std::malloc(size) : nullptr;
  if (memory == nullptr) ErrorBox("malloc: Not enough Memory!");
  return memory;
}

void* lcalloc(std::size_t size) {
  if (size == 0) {
    NoteBox("lcalloc given zero size!");
    size = 1;
  }
  void* memory = AllocationAllowed() ? std::calloc(1, size) : nullptr;
  if (memory == nullptr) ErrorBox("calloc: Not enough Memory!");
  return memory;
}

void lfree(void* pointer) { std::free(pointer); }

char* lstrdup(const char* text) {
  if (text == nullptr) return nullptr;
  const std::size_t length = std::strlen(text) + 1;
  char* copy = static_cast<char*>(lmalloc(length));
  if (copy != nullptr) std::memcpy(copy, text, length);
  return copy;
}

}  // namespace tamblin::common
