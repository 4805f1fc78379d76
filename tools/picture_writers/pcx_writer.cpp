/*
 * Turns a picture of palette indices into a PCX file held in memory. EncodePcx fills the header
 * fields, then packs each row plane by plane into a padded line that EncodeLine compresses onto
 * the stream. Build writes the header in file order and appends the stream as it stands, so fields
 * changed between the two calls reach the file unchecked.
 */
#include "picture_writers/pcx_writer.h"

#include <cstddef>

namespace tamblin::picture_writers {

namespace {

constexpr std::size_t kHeaderSize = 128;
// The count shares its byte with the two flag bits, which leaves six bits for it.
constexpr std::size_t kMaxRun = 63;
constexpr std::uint8_t kCountFlag = 0xC0;
constexpr std::uint8_t kPaletteMarker = 12;

// The bytes 5, 5, 5, 0xC1 become C3 05 C1 C1: a run of three, then a lone value that needs a count
// of one.
void EncodeLine(const Bytes& line, Bytes* out) {
  std::size_t i = 0;
  while (i < line.size()) {
    const std::uint8_t value = line[i];
    std::size_t run = 1;
    while (i + run < line.size() && run < kMaxRun && line[i + run] == value) ++run;
    // A lone byte below the count flag stands for itself; anything else needs a count byte.
    if (run > 1 || (value & kCountFlag) == kCountFlag) {
      out->push_back(static_cast<std::uint8_t>(kCountFlag | run));
    }
    out->push_back(value);
    i += run;
  }
}

}  // namespace

PcxFile& PcxFile::Size(std::uint16_t width, std::uint16_t height) {
  // The bounds are inclusive: xmin 0 and width 320 give xmax 319. Set xmin and ymin first.
  xmax = static_cast<std::uint16_t>(xmin + width - 1);
  ymax = static_cast<std::uint16_t>(ymin + height - 1);
  return *this;
}

Bytes PcxFile::Build() const {
  Bytes out;
  out.reserve(kHeaderSize + stream.size());
  out.push_back(manufacturer);
  out.push_back(version);
  out.push_back(encoding);
  out.push_back(bits);
  PutLe16(&out, xmin);
  PutLe16(&out, ymin);
  PutLe16(&out, xmax);
  PutLe16(&out, ymax);
  PutLe16(&out, horizontal_dpi);
  PutLe16(&out, vertical_dpi);
  // Exactly 48 bytes whatever the size of palette16, so the later fields keep their offsets.
  for (std::size_t i = 0; i < 48; ++i) out.push_back(i < palette16.size() ? palette16[i] : 0);
  out.push_back(0);  // reserved
  out.push_back(planes);
  PutLe16(&out, bytes_per_line);
  PutLe16(&out, palette_info);
  // The fields take 70 bytes; zeros fill the rest.
  out.resize(kHeaderSize, 0);
  out.insert(out.end(), stream.begin(), stream.end());
  return out;
}

PcxFile EncodePcx(const IndexedPicture& picture, int bits, int planes) {
  PcxFile pcx;
  pcx.bits = static_cast<std::uint8_t>(bits);
  pcx.planes = static_cast<std::uint8_t>(planes);
  pcx.Size(static_cast<std::uint16_t>(picture.width), static_cast<std::uint16_t>(picture.height));
  // Whole bytes first, then up to even: 17 pixels of 1 bit need 3 bytes and get 4.
  const std::size_t bytes_per_line =
      ((static_cast<std::size_t>(picture.width) * bits + 7) / 8 + 1) & ~std::size_t{1};
  pcx.bytes_per_line = static_cast<std::uint16_t>(bytes_per_line);

  const int per_byte = 8 / bits;
  const int mask = (1 << bits) - 1;
  Bytes line(bytes_per_line);
  for (std::int32_t y = 0; y < picture.height; ++y) {
    const std::uint8_t* row = picture.pixels.data() + static_cast<std::size_t>(y) * picture.width;
    for (int plane = 0; plane < planes; ++plane) {
      line.assign(bytes_per_line, 0);
      for (std::int32_t x = 0; x < picture.width; ++x) {
        const int value = (row[x] >> (plane * bits)) & mask;
        // The leftmost pixel takes the highest bits: at 2 bits, x = 1 is shifted by 4.
        const int shift = 8 - bits * (x % per_byte + 1);
        line[static_cast<std::size_t>(x / per_byte)] |= static_cast<std::uint8_t>(value << shift);
      }
      EncodeLine(line, &pcx.stream);
    }
  }
  if (bits * planes == 8) {
    pcx.stream.push_back(kPaletteMarker);
    for (const Rgb& colour : picture.palette) {
      pcx.stream.push_back(colour.red);
      pcx.stream.push_back(colour.green);
      pcx.stream.push_back(colour.blue);
    }
  }
  return pcx;
}

}  // namespace tamblin::picture_writers
