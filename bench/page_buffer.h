#pragma once

// Storage for the buffers the timed cases read and write. A vector lands wherever the heap puts
// it, so from one run to the next a row starts at another offset within its cache line and
// page, two buffers alias each other in other ways, and a copy's time moves by a third. A
// PageBuffer starts on a page of its own and fills whole pages, so every run lays the same
// bytes out the same way.

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

namespace tamblin::bench {

inline constexpr std::size_t kPageBytes = 4096;

template <typename T>
class PageBuffer {
 public:
  PageBuffer() = default;
  // `count` elements, zeroed.
  explicit PageBuffer(std::size_t count) : count_(count) {
    const std::size_t bytes = (count * sizeof(T) + kPageBytes - 1) / kPageBytes * kPageBytes;
    data_ = static_cast<T*>(std::aligned_alloc(kPageBytes, bytes == 0 ? kPageBytes : bytes));
    if (data_ == nullptr) throw std::bad_alloc();
    std::memset(data_, 0, bytes == 0 ? kPageBytes : bytes);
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
