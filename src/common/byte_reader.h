#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace tamblin::common {

// A cursor over a file held in memory. Every read checks the bytes left first, so a file that
// ends early gives a clean false instead of a read past its end. Decoding loops that need speed
// take the raw cursor and end, do their own check once per run or row, and hand the cursor back.
class ByteReader {
 public:
  ByteReader(const std::uint8_t* data, std::size_t size) : cursor_(data), end_(data + size) {}

  std::size_t Remaining() const { return static_cast<std::size_t>(end_ - cursor_); }
  const std::uint8_t* cursor() const { return cursor_; }
  const std::uint8_t* end() const { return end_; }
  // position must lie between the current cursor and the end.
  void MoveTo(const std::uint8_t* position) { cursor_ = position; }

  // Takes count bytes; false, taking nothing, when fewer remain.
  bool Take(std::size_t count, const std::uint8_t** bytes) {
    if (count > Remaining()) return false;
    *bytes = cursor_;
    cursor_ += count;
    return true;
  }
  // Copies up to count bytes (all that remain, if fewer) and returns how many it copied.
  std::size_t CopyUpTo(std::uint8_t* target, std::size_t count) {
    const std::size_t available = count < Remaining() ? count : Remaining();
    std::memcpy(target, cursor_, available);
    cursor_ += available;
    return available;
  }
  // Skips count bytes; at the end of the file skips what there is and returns false.
  bool Skip(std::size_t count) {
    if (count > Remaining()) {
      cursor_ = end_;
      return false;
    }
    cursor_ += count;
    return true;
  }

 private:
  const std::uint8_t* cursor_;
  const std::uint8_t* end_;
};

// Little-endian fields of a header already known to be long enough.
inline std::uint16_t Le16(const std::uint8_t* bytes) {
  return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}
inline std::uint32_t Le32(const std::uint8_t* bytes) {
  return std::uint32_t{bytes[0]} | (std::uint32_t{bytes[1]} << 8) |
         (std::uint32_t{bytes[2]} << 16) | (std::uint32_t{bytes[3]} << 24);
}

}  // namespace tamblin::common
