#pragma once

// Storage for the buffers the timed cases read and write. A vector lands wherever the heap puts
// it, so from one run to the next a row starts at another offset within its cache line and
// page, two buffers alias each other in other ways, and a copy's time moves by a third. A
// PageBuffer starts on a page of its own and fills whole pages, so every run lays the same
// bytes out the same way. Buffers from 64 KiB up go on 2 MiB pages where the system grants them
// (transparent huge pages on request): with 4 KiB pages only the low twelve address bits are
// fixed, and which cache sets a large buffer uses still changes with the physical pages of each
// run.

#include <sys/mman.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

namespace tamblin::bench {

inline constexpr std::size_t kPageBytes = 4096;
inline constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;
inline constexpr std::size_t kHugeFrom = std::size_t{64} << 10;

// Page-aligned zeroed storage of at least `bytes`, on huge pages when it is large; free() frees
// it.
inline void* AllocatePages(std::size_t bytes) {
  const std::size_t unit = bytes >= kHugeFrom ? kHugePageBytes : kPageBytes;
  const std::size_t rounded = bytes == 0 ? unit : (bytes + unit - 1) / unit * unit;
  void* memory = std::aligned_alloc(unit, rounded);
  if (memory == nullptr) return nullptr;
  // Only a request: without huge pages the buffer is still page-aligned.
  if (unit == kHugePageBytes) madvise(memory, rounded, MADV_HUGEPAGE);
  std::memset(memory, 0, rounded);
  return memory;
}

template <typename T>
class PageBuffer {
 public:
  PageBuffer() = default;
  // `count` elements, zeroed.
  explicit PageBuffer(std::size_t count)
      : data_(static_cast<T*>(AllocatePages(count * sizeof(T)))), count_(count) {
    if (data_ == nullptr) throw std::bad_alloc();
  }
  PageBuffer(const T* from, std::size_t count) : PageBuffer(count) {
    if (count > 0) std::memcpy(data_, from, count * sizeof(T));
  }
  explicit PageBuffer(const std::vector<T>& from) : PageBuffer(from.data(), from.size()) {}
  PageBuffer(const PageBuffer& other) : PageBuffer(other.data_, other.count_) {}
  PageBuffer(PageBuffer&& other) noexcept
      : data_(std::exchange(other.data_, nullptr)), count_(std::exchange(other.count_, 0)) {}
  PageBuffer& operator=(PageBuffer other) noexcept {
    std::swap(data_, other.data_);
    std::swap(count_, other.count_);
    return *this;
  }
  ~PageBuffer() { std::free(data_); }

  T* data() { return data_; }
  const T* data() const { return data_; }
  std::size_t size() const { return count_; }
  T& operator[](std::size_t i) { return data_[i]; }
  const T& operator[](std::size_t i) const { return data_[i]; }
  std::vector<T> ToVector() const { return std::vector<T>(data_, data_ + count_); }
  bool operator==(const PageBuffer& other) const {
    return count_ == other.count_ && std::memcmp(data_, other.data_, count_ * sizeof(T)) == 0;
  }

 private:
  T* data_ = nullptr;
  std::size_t count_ = 0;
};

}  // namespace tamblin::bench
