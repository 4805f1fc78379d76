#pragma once

#include <cstdint>
#include <vector>

#include "png/png_chunk_payloads.h"
#include "png/zlib_compressor.h"

namespace tamblin::png {

// The compression level of every PNG stream: measured on the sample animations, higher
// levels save a few per cent more for several times the time.
inline constexpr int kPngCompressionLevel = 9;

// Makes the image data of PNG pictures and APNG frames: rows of PNG row bytes, filtered row by
// row and compressed into one zlib stream. Palette rows stay unfiltered: an index is no
// quantity whose differences repeat (the PNG standard recommends filter type 0 for palette
// images, and on our animations it makes files a third smaller than the per-row choice).
// Other rows get the filter of png_row_filter.h, or none when asked: pixel art in true colour
// (flat areas, hard edges) is often smaller without. Its buffers are kept from one call to the
// next.
class PngImageData {
 public:
  explicit PngImageData(int level = kPngCompressionLevel) : compressor_(level) {}

  // False when the compressor could not be made.
  bool ok() const { return compressor_.ok(); }

  // The stream of `count` rows of `row_bytes` bytes each, `stride` bytes apart from
  // `first_row`, of colour type `colour`. Palette rows hold one index a byte; with a
  // `bit_depth` below 8 they are packed to it first (palette_bit_depth.h). `unfiltered`: filter
  // type 0 on every row whatever the colour type.
  bool Encode(const std::uint8_t* first_row, std::int64_t stride, std::size_t row_bytes,
              std::int32_t count, PngColour colour, std::vector<std::uint8_t>* stream,
              int bit_depth = 8, bool unfiltered = false);

 private:
  ZlibCompressor compressor_;
  std::vector<std::uint8_t> zeros_;     // the row above the first
  std::vector<std::uint8_t> filtered_;  // the filtered rows, each after its filter type byte
};

}  // namespace tamblin::png
