/*
 * Turns a picture held top row first into a complete BMP file in a byte vector. The three encoders
 * follow the same path: Headers lays down the first 54 bytes with a file size of zero, the 8-bit
 * forms add the palette, the pixel rows are appended from the bottom row up, and Finish fills in
 * the size. Finish has to come last, because it takes the size from the length of the vector at
 * that moment.
 */
#include "bmp_writer.h"

#include <cstddef>

namespace tamblin::samples {

namespace {

constexpr std::uint32_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kPaletteSize = 256 * 4;
constexpr std::size_t kMaxRun = 255;

// Low byte first whatever the byte order of the host, so 0x1234 goes out as 0x34, 0x12.
void Put16(std::vector<std::uint8_t>* out, std::uint32_t value) {
  out->push_back(static_cast<std::uint8_t>(value));
  out->push_back(static_cast<std::uint8_t>(value >> 8));
}
void Put32(std::vector<std::uint8_t>* out, std::uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

// File header and info header; the file size is patched in once the pixels are written.
std::vector<std::uint8_t> Headers(std::int32_t width, std::int32_t height, std::uint16_t bits,
                                  std::uint32_t compression, std::uint32_t colours) {
  std::vector<std::uint8_t> out;
  out.push_back('B');
  out.push_back('M');
  Put32(&out, 0);
  Put32(&out, 0);
  // Where the pixel data starts: 14 + 40 = 54 without a palette, 54 + 4 * 256 = 1078 with one.
  // What the encoders append before the first row must match this.
  Put32(&out, kFileHeaderSize + kInfoHeaderSize + 4 * colours);
  Put32(&out, kInfoHeaderSize);
  Put32(&out, static_cast<std::uint32_t>(width));
  // A positive height declares the rows as bottom-up, so the encoders have to walk them from last
  // to first.
  Put32(&out, static_cast<std::uint32_t>(height));
  Put16(&out, 1);
  Put16(&out, bits);
  Put32(&out, compression);
  Put32(&out, 0);     // image size
  Put32(&out, 2835);  // 72 dots per inch
  Put32(&out, 2835);
  Put32(&out, colours);
  Put32(&out, 0);
  return out;
}

// Overwrites bytes 2 to 5, the zero that Headers left right after "BM".
void Finish(std::vector<std::uint8_t>* out) {
  const auto size = static_cast<std::uint32_t>(out->size());
  for (int i = 0; i < 4; ++i) (*out)[2 + i] = static_cast<std::uint8_t>(size >> (8 * i));
}

void PutPalette(std::vector<std::uint8_t>* out, const IndexedPicture& picture) {
  // Table entries are four bytes, blue first and the last one zero, the reverse of the channel
  // order in Rgb.
  for (const Rgb& colour : picture.palette) {
    out->push_back(colour.blue);
    out->push_back(colour.green);
    out->push_back(colour.red);
    out->push_back(0);
  }
}

// Each pass takes either a run of equal bytes or a stretch of differing ones. The row 5 5 5 1 2 3
// 7 7 becomes 3 5, then 0 3 1 2 3 with a padding 0, then 2 7.
void EncodeRleRow(const std::uint8_t* row, std::size_t width, std::vector<std::uint8_t>* out) {
  std::size_t i = 0;
  while (i < width) {
    // The count has to fit one byte, so 300 equal bytes are split into runs of 255 and 45.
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
    while (i + literal < width && literal < kMaxRun &&
           !(i + literal + 1 < width && row[i + literal] == row[i + literal + 1])) {
      ++literal;
    }
    if (literal < 3) {
      // Absolute runs start at 3 bytes; shorter stretches go as runs of one.
      for (std::size_t k = 0; k < literal; ++k) {
        out->push_back(1);
        out->push_back(row[i + k]);
      }
    } else {
      // After a zero byte the values 0, 1 and 2 are escapes (end of line, end of bitmap, move), so
      // a literal count written here must be at least 3.
      out->push_back(0);
      out->push_back(static_cast<std::uint8_t>(literal));
      out->insert(out->end(), row + i, row + i + literal);
      if (literal & 1) out->push_back(0);  // absolute runs end on a 16-bit boundary
    }
    i += literal;
  }
}

}  // namespace

std::vector<std::uint8_t> EncodeBmp24(const RgbPicture& picture) {
  const std::size_t width = static_cast<std::size_t>(picture.width);
  // Rounds up to a multiple of 4: a width of 5 needs 15 bytes and gets 16.
  const std::size_t row_bytes = (3 * width + 3) & ~std::size_t{3};
  std::vector<std::uint8_t> out = Headers(picture.width, picture.height, 24, 0, 0);
  // The test comes before the decrement, so the unsigned index runs from height - 1 down to 0 and
  // a height of zero writes no rows.
  for (std::size_t row = static_cast<std::size_t>(picture.height); row-- > 0;) {
    const Rgb* source = picture.pixels.data() + row * width;
    for (std::size_t x = 0; x < width; ++x) {
      out.push_back(source[x].blue);
      out.push_back(source[x].green);
      out.push_back(source[x].red);
    }
    out.insert(out.end(), row_bytes - 3 * width, 0);
  }
  Finish(&out);
  return out;
}

std::vector<std::uint8_t> EncodeBmp8(const IndexedPicture& picture) {
  const std::size_t width = static_cast<std::size_t>(picture.width);
  const std::size_t row_bytes = (width + 3) & ~std::size_t{3};
  std::vector<std::uint8_t> out = Headers(picture.width, picture.height, 8, 0, 256);
  PutPalette(&out, picture);
  for (std::size_t row = static_cast<std::size_t>(picture.height); row-- > 0;) {
    const std::uint8_t* source = picture.pixels.data() + row * width;
    out.insert(out.end(), source, source + width);
    out.insert(out.end(), row_bytes - width, 0);
  }
  Finish(&out);
  return out;
}

// Rows get no padding to 4 bytes here, since an escape marks where each one ends.
std::vector<std::uint8_t> EncodeBmp8Rle(const IndexedPicture& picture) {
  const std::size_t width = static_cast<std::size_t>(picture.width);
  std::vector<std::uint8_t> out = Headers(picture.width, picture.height, 8, 1, 256);
  PutPalette(&out, picture);
  for (std::size_t row = static_cast<std::size_t>(picture.height); row-- > 0;) {
    EncodeRleRow(picture.pixels.data() + row * width, width, &out);
    out.push_back(0);
    out.push_back(row == 0 ? 1 : 0);  // end of bitmap after the top row, else end of line
  }
  Finish(&out);
  return out;
}

}  // namespace tamblin::samples
