/*
 * Encodes pictures as BMP files in two steps. An Encode function fills a BmpFile with header
 * fields, colour table and finished pixel rows, and BmpFile::Build then lays these out as bytes,
 * so a caller can alter a field in between. Rows are stored bottom to top, either padded to four
 * bytes or run-length encoded.
 */
#include "picture_writers/bmp_writer.h"

#include <cstddef>

namespace tamblin::picture_writers {

namespace {

constexpr std::uint32_t kFileHeaderSize = 14;
// A run's length is stored in a single byte.
constexpr std::size_t kMaxRun = 255;

// Encodes one row as pairs of count and value, with absolute runs where neighbours differ. It
// writes no end marker; the caller adds one after each row.
void EncodeRleRow(const std::uint8_t* row, std::size_t width, Bytes* out) {
  std::size_t i = 0;
  while (i < width) {
    std::size_t run = 1;
    while (i + run < width && run < kMaxRun && row[i + run] == row[i]) ++run;
    if (run >= 2) {
      out->push_back(static_cast<std::uint8_t>(run));
      out->push_back(row[i]);
      i += run;
      continue;
    }
    // Gather bytes up to the next pair of equal bytes into one absolute run.
    std::size_t literal = 1;
    // Stopping before an equal pair leaves that pair for the next encoded run. For 1 2 3 4 4 the
    // stretch is 1 2 3, written as 0 3 1 2 3 0, and 4 4 follows as 2 4.
    while (i + literal < width && literal < kMaxRun &&
           !(i + literal + 1 < width && row[i + literal] == row[i + literal + 1])) {
      ++literal;
    }
    // After a zero byte, the values 0, 1 and 2 mean end of line, end of bitmap and a position
    // jump, so they cannot serve as lengths.
    if (literal < 3) {
      // Absolute runs start at 3 bytes; shorter stretches go as runs of one.
      for (std::size_t k = 0; k < literal; ++k) {
        out->push_back(1);
        out->push_back(row[i + k]);
      }
    } else {
      out->push_back(0);
      out->push_back(static_cast<std::uint8_t>(literal));
      out->insert(out->end(), row + i, row + i + literal);
      if (literal & 1) out->push_back(0);  // absolute runs end on a 16-bit boundary
    }
    i += literal;
  }
}

BmpFile Headers(std::int32_t width, std::int32_t height, int bits, bool os2) {
  BmpFile bmp;
  bmp.os2 = os2;
  bmp.width = static_cast<std::uint32_t>(width);
  bmp.height = static_cast<std::uint32_t>(height);
  bmp.bit_count = static_cast<std::uint16_t>(bits);
  return bmp;
}

}  // namespace

Bytes BmpFile::Build() const {
  const std::uint32_t info_size = os2 ? 12 : 40;
  // A negative bits_offset asks for the computed one: 14 + 40 + 1024 = 1078 for a 256-colour file
  // with the 40-byte header.
  const std::uint32_t offset =
      bits_offset >= 0
          ? static_cast<std::uint32_t>(bits_offset)
          : kFileHeaderSize + info_size + static_cast<std::uint32_t>(colour_table.size());
  Bytes out{'B', 'M'};
  PutLe32(&out, 0);  // the file size, set below
  PutLe32(&out, 0);  // reserved
  PutLe32(&out, offset);
  PutLe32(&out, info_size);
  // The 12-byte header ends after the bit count, so compression, colors_used and the other later
  // fields have no effect on an OS/2 file.
  if (os2) {
    PutLe16(&out, width);
    PutLe16(&out, height);
    PutLe16(&out, planes);
    PutLe16(&out, bit_count);
  } else {
    PutLe32(&out, width);
    PutLe32(&out, height);
    PutLe16(&out, planes);
    PutLe16(&out, bit_count);
    PutLe32(&out, compression);
    PutLe32(&out, image_size);
    PutLe32(&out, x_pixels_per_metre);
    PutLe32(&out, y_pixels_per_metre);
    PutLe32(&out, colors_used);
    PutLe32(&out, colors_important);
  }
  out.insert(out.end(), colour_table.begin(), colour_table.end());
  while (out.size() < offset) out.push_back(0xEE);
  // An offset beyond the colour table has been reached with filler bytes by now. A smaller one
  // changes only the header field, as the pixels still come right after the table.
  out.insert(out.end(), pixels.begin(), pixels.end());
  const auto size = static_cast<std::uint32_t>(file_size >= 0 ? file_size : out.size());
  // Fills in bytes 2 to 5, just after "BM", lowest byte first, now that the length is known.
  for (int i = 0; i < 4; ++i) out[2 + i] = static_cast<std::uint8_t>(size >> (8 * i));
  return out;
}

// Entries are blue, green, red, with a fourth zero byte except in OS/2 files. The palette must
// hold at least count entries.
Bytes BmpColourTable(const IndexedPicture& picture, std::uint32_t count, bool os2) {
  Bytes out;
  for (std::uint32_t i = 0; i < count; ++i) {
    const Rgb& colour = picture.palette[i];
    out.push_back(colour.blue);
    out.push_back(colour.green);
    out.push_back(colour.red);
    if (!os2) out.push_back(0);
  }
  return out;
}

// bits must divide 8, and each pixel index must be below 1 << bits, or its high bits would spill
// into the neighbouring pixel.
BmpFile EncodeBmp(const IndexedPicture& picture, int bits, bool os2) {
  BmpFile bmp = Headers(picture.width, picture.height, bits, os2);
  const std::uint32_t colours = 1u << bits;
  bmp.colors_used = colours;
  bmp.colour_table = BmpColourTable(picture, colours, os2);
  const std::size_t width = static_cast<std::size_t>(picture.width);
  // Rounds the row up to whole 32-bit words: 10 pixels of 4 bits are 40 bits, which take 8 bytes.
  const std::size_t row_bytes = ((width * bits + 31) / 32) * 4;
  const int per_byte = 8 / bits;
  // The test comes before the decrement, so the unsigned y runs from height - 1 down to 0 and a
  // height of zero skips the loop.
  for (std::size_t y = static_cast<std::size_t>(picture.height); y-- > 0;) {
    const std::uint8_t* source = picture.pixels.data() + y * width;
    const std::size_t start = bmp.pixels.size();
    bmp.pixels.resize(start + row_bytes, 0);
    for (std::size_t x = 0; x < width; ++x) {
      // The leftmost pixel takes the highest bits: at 4 bits, x = 0 shifts by 4 and x = 1 by 0.
      // The OR below relies on the row having been zeroed.
      const int shift = 8 - bits * (static_cast<int>(x % per_byte) + 1);
      bmp.pixels[start + x / per_byte] |= static_cast<std::uint8_t>(source[x] << shift);
    }
  }
  return bmp;
}

BmpFile EncodeBmp24(const RgbPicture& picture, bool os2) {
  BmpFile bmp = Headers(picture.width, picture.height, 24, os2);
  const std::size_t width = static_cast<std::size_t>(picture.width);
  // Rounds up to a multiple of four: 5 pixels are 15 bytes, stored as 16 with one byte of padding.
  const std::size_t row_bytes = (3 * width + 3) & ~std::size_t{3};
  for (std::size_t y = static_cast<std::size_t>(picture.height); y-- > 0;) {
    const Rgb* source = picture.pixels.data() + y * width;
    for (std::size_t x = 0; x < width; ++x) {
      bmp.pixels.push_back(source[x].blue);
      bmp.pixels.push_back(source[x].green);
      bmp.pixels.push_back(source[x].red);
    }
    bmp.pixels.insert(bmp.pixels.end(), row_bytes - 3 * width, 0);
  }
  return bmp;
}

BmpFile EncodeBmp8Rle(const IndexedPicture& picture) {
  // Run-length coding is announced in the compression field, which only the 40-byte header has, so
  // OS/2 is not offered here.
  BmpFile bmp = Headers(picture.width, picture.height, 8, false);
  bmp.compression = 1;
  bmp.colors_used = 256;
  bmp.colour_table = BmpColourTable(picture, 256);
  const std::size_t width = static_cast<std::size_t>(picture.width);
  for (std::size_t y = static_cast<std::size_t>(picture.height); y-- > 0;) {
    EncodeRleRow(picture.pixels.data() + y * width, width, &bmp.pixels);
    bmp.pixels.push_back(0);
    bmp.pixels.push_back(y == 0 ? 1 : 0);  // end of bitmap after the top row, else end of line
  }
  return bmp;
}

}  // namespace tamblin::picture_writers
