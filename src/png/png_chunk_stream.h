#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace tamblin::png {

// The bytes of a PNG file as it is written: the signature, then chunks. Every chunk goes out
// through Append, which frames it (length, type, data, CRC-32 of type and data); what each
// chunk holds is built by its own small function (png_chunk_payloads.h).
class PngChunkStream {
 public:
  // Starts the stream with the PNG signature.
  PngChunkStream();

  // One chunk whose data is `prefix` followed by `data` (fdAT puts its sequence number before
  // the compressed stream without copying the stream first). The data of one chunk is at most
  // kMaxChunkData bytes; callers split longer data.
  void Append(const char (&type)[5], std::span<const std::uint8_t> data,
              std::span<const std::uint8_t> prefix = {});

  // The largest data of one chunk this writer makes; the format allows 2^31 - 1, smaller
  // chunks let a reader that checks every CRC start on the data sooner.
  static constexpr std::size_t kMaxChunkData = std::size_t{1} << 20;

  const std::vector<std::uint8_t>& bytes() const { return bytes_; }
  std::vector<std::uint8_t> Take() { return std::move(bytes_); }

 private:
  std::vector<std::uint8_t> bytes_;
};

// A 32-bit value stored big-endian, as every PNG field is.
void PutBigEndian32(std::uint32_t value, std::uint8_t* out);
void PutBigEndian16(std::uint16_t value, std::uint8_t* out);

}  // namespace tamblin::png
