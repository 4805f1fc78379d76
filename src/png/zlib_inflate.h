#pragma once

#include <cstddef>
#include <cstdint>

namespace tamblin::png {

// No deflate stream expands more than 1032 times (258-byte matches in two bits each), so a
// stream of n bytes that must give more than 1032 * (n + 1) bytes cannot succeed, and refusing
// it before allocating keeps a forged size in a tiny file from taking the memory it names.
inline constexpr std::uint64_t kMaxDeflateExpansion = 1032;

enum class InflateResult {
  kExact,      // the stream filled the buffer exactly, its checksum right
  kTooMuch,    // it holds more than the buffer takes
  kTooLittle,  // it ended before filling the buffer
  kCorrupt,    // not a valid zlib stream, or its checksum is wrong
  kNoMemory,   // no decompressor could be made
};

// Inflates a zlib stream with one call into a buffer that must come out exactly full.
InflateResult InflateZlibExactly(const std::uint8_t* stream, std::size_t stream_size,
                                 std::uint8_t* out, std::size_t out_size);

}  // namespace tamblin::png
