/*
 * Builds a PNG file in one growing buffer that starts with the signature. Append adds a framed
 * chunk at the end, so chunks stand in the file in the order of the calls.
 */
#include "png/png_chunk_stream.h"

#include <libdeflate.h>

#include <cassert>
#include <utility>

namespace tamblin::png {

// Shifts give the same byte order on any host.
void PutBigEndian32(std::uint32_t value, std::uint8_t* out) {
  out[0] = static_cast<std::uint8_t>(value >> 24);
  out[1] = static_cast<std::uint8_t>(value >> 16);
  out[2] = static_cast<std::uint8_t>(value >> 8);
  out[3] = static_cast<std::uint8_t>(value);
}

void PutBigEndian16(std::uint16_t value, std::uint8_t* out) {
  out[0] = static_cast<std::uint8_t>(value >> 8);
  out[1] = static_cast<std::uint8_t>(value);
}

PngChunkStream::PngChunkStream() : bytes_{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'} {}

// Neither span may view this stream's own buffer, because an insert can reallocate it.
void PngChunkStream::Append(const char (&type)[5], std::span<const std::uint8_t> data,
                            std::span<const std::uint8_t> prefix) {
  const std::size_t length = prefix.size() + data.size();
  assert(length <= kMaxChunkData);
  std::uint8_t head[8];
  PutBigEndian32(static_cast<std::uint32_t>(length), head);
  // The type's terminating zero, its fifth char, is left out.
  for (int i = 0; i < 4; ++i) head[4 + i] = static_cast<std::uint8_t>(type[i]);
  // The type must directly precede prefix and data, so that one CRC pass covers all three.
  bytes_.insert(bytes_.end(), head, head + 8);
  bytes_.insert(bytes_.end(), prefix.begin(), prefix.end());
  bytes_.insert(bytes_.end(), data.begin(), data.end());
  // The CRC covers the type and the data, not the length.
  const std::uint32_t crc =
      libdeflate_crc32(0, bytes_.data() + (bytes_.size() - length - 4), length + 4);
  std::uint8_t tail[4];
  PutBigEndian32(crc, tail);
  bytes_.insert(bytes_.end(), tail, tail + 4);
}

}  // namespace tamblin::png
