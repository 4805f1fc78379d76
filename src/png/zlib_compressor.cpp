#include "png/zlib_compressor.h"

#include <libdeflate.h>

namespace tamblin::png {

ZlibCompressor::ZlibCompressor(int level) : compressor_(libdeflate_alloc_compressor(level)) {}

ZlibCompressor::~ZlibCompressor() { libdeflate_free_compressor(compressor_); }

bool ZlibCompressor::Compress(std::span<const std::uint8_t> data,
                              std::vector<std::uint8_t>* stream) {
  if (compressor_ == nullptr) return false;
  // The bound is the worst case, far above the usual size: the stream is made in a buffer kept
  // from call to call and copied out at its own size.
  const std::size_t bound = libdeflate_zlib_compress_bound(compressor_, data.size());
  if (scratch_.size() < bound) scratch_.resize(bound);
  const std::size_t size =
      libdeflate_zlib_compress(compressor_, data.data(), data.size(), scratch_.data(), bound);
  // Within the bound libdeflate cannot run out of room.
  if (size == 0) return false;
  stream->assign(scratch_.begin(), scratch_.begin() + static_cast<std::ptrdiff_t>(size));
  return true;
}

}  // namespace tamblin::png
