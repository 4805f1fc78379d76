#pragma once

#include <cstdint>

#include "picture_writers/picture_data.h"

namespace tamblin::picture_writers {

// A BMP file field by field: the file header, the Windows info header (40 bytes) or the OS/2
// one (12 bytes), `colour_table` as stored, bytes of 0xEE up to `bits_offset`, then `pixels` as
// given. Any field may be set to a value no reader accepts, for the files a reader must refuse.
struct BmpFile {
  bool os2 = false;
  std::int64_t file_size = -1;  // -1: the size of the built file
  std::uint32_t width = 1, height = 1;
  std::uint16_t planes = 1;
  std::uint16_t bit_count = 8;
  std::uint32_t compression = 0;  // Windows form only, as are the fields below
  std::uint32_t image_size = 0;
  std::uint32_t x_pixels_per_metre = 2835, y_pixels_per_metre = 2835;  // 72 dots per inch
  std::uint32_t colors_used = 0;
  std::uint32_t colors_important = 0;
  Bytes colour_table;             // entries of 4 bytes (3 in the OS/2 form): blue, green, red
  std::int64_t bits_offset = -1;  // -1: just after the colour table
  Bytes pixels;

  Bytes Build() const;
};

// The first `count` palette entries as a colour table of the Windows or the OS/2 form.
Bytes BmpColourTable(const IndexedPicture& picture, std::uint32_t count, bool os2 = false);

// Uncompressed, rows bottom-up, each padded to a multiple of 4 bytes.
// 1, 4 or 8 bits per pixel, with a colour table of 2^bits entries.
BmpFile EncodeBmp(const IndexedPicture& picture, int bits = 8, bool os2 = false);
// 24 bits per pixel, no colour table.
BmpFile EncodeBmp24(const RgbPicture& picture, bool os2 = false);

// 8 bits per pixel, RLE8, with a 256-entry colour table: encoded runs, absolute runs for
// stretches of differing bytes, an end-of-line escape after every row and the end-of-bitmap
// escape after the last.
BmpFile EncodeBmp8Rle(const IndexedPicture& picture);

}  // namespace tamblin::picture_writers
