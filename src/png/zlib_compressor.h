#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

struct libdeflate_compressor;

namespace tamblin::png {

// One libdeflate compressor, kept for every stream of an export (making one allocates its
// tables), at a level from 1 (fastest) to 12 (smallest).
class ZlibCompressor {
 public:
  explicit ZlibCompressor(int level);
  ~ZlibCompressor();
  ZlibCompressor(const ZlibCompressor&) = delete;
  ZlibCompressor& operator=(const ZlibCompressor&) = delete;

  // False when libdeflate could not make its compressor (out of memory).
  bool ok() const { return compressor_ != nullptr; }

  // `data` as one zlib stream, replacing what `stream` held. False only when not ok().
  bool Compress(std::span<const std::uint8_t> data, std::vector<std::uint8_t>* stream);

 private:
  libdeflate_compressor* compressor_;
  std::vector<std::uint8_t> scratch_;
};

}  // namespace tamblin::png
