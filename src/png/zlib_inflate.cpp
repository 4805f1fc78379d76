/*
 * Inflates a zlib stream in one libdeflate call and sorts the outcome by how the output compares
 * with the caller's buffer size.
 */
#include "png/zlib_inflate.h"

#include <libdeflate.h>

namespace tamblin::png {

namespace {

struct DecompressorHolder {
  libdeflate_decompressor* decompressor = libdeflate_alloc_decompressor();
  ~DecompressorHolder() { libdeflate_free_decompressor(decompressor); }
};

}  // namespace

InflateResult InflateZlibExactly(const std::uint8_t* stream, std::size_t stream_size,
                                 std::uint8_t* out, std::size_t out_size) {
  // One per thread, since a decompressor cannot serve two threads at once; a failed allocation
  // stays null for that thread's later calls.
  thread_local DecompressorHolder holder;
  if (holder.decompressor == nullptr) return InflateResult::kNoMemory;
  // Without this pointer libdeflate reports short output as an error, which would end as kCorrupt;
  // with it, 90 bytes for a buffer of 100 succeed and give kTooLittle.
  std::size_t produced = 0;
  switch (libdeflate_zlib_decompress(holder.decompressor, stream, stream_size, out, out_size,
                                     &produced)) {
    case LIBDEFLATE_SUCCESS:
      return produced == out_size ? InflateResult::kExact : InflateResult::kTooLittle;
    case LIBDEFLATE_INSUFFICIENT_SPACE:
      return InflateResult::kTooMuch;
    default:
      return InflateResult::kCorrupt;
  }
}

}  // namespace tamblin::png
