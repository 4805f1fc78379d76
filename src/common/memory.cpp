#include "common/memory.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "common/message_box.h"

namespace tamblin::common {
namespace {
// Atomic: a reload allocates on a thread of its own while a test may set the failure.
std::atomic<long> allocations_until_failure{-1};

bool AllocationAllowed() {
  long left = allocations_until_failure.load();
  for (;;) {
    if (left < 0) return true;
    if (left == 0) return false;
    if (allocations_until_failure.compare_exchange_weak(left, left - 1)) return true;
  }
}
}  // namespace

void FailAllocationsAfter(long successes) { allocations_until_failure = successes; }

void* lmalloc(std::size_t size) {
  if (size == 0) {
    NoteBox("lmalloc given zero size!");
    size = 1;
  }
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
