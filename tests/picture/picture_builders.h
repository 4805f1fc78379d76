#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tamblin::test {

using Bytes = std::vector<std::uint8_t>;

inline void PutLe16(Bytes* out, std::uint32_t value) {
  out->push_back(static_cast<std::uint8_t>(value));
  out->push_back(static_cast<std::uint8_t>(value >> 8));
}
inline void PutLe32(Bytes* out, std::uint32_t value) {
  PutLe16(out, value & 0xFFFF);
  PutLe16(out, value >> 16);
}

// A PCX file made byte by byte: header fields, then the encoded stream as given.
struct PcxFile {
  std::uint8_t manufacturer = 10;
  std::uint8_t version = 5;
  std::uint8_t bits = 8;
  std::uint8_t planes = 1;
  std::uint16_t xmin = 0, ymin = 0, xmax = 0, ymax = 0;
  std::uint16_t bytes_per_line = 0;
  Bytes palette16 = Bytes(48, 0);
  Bytes stream;

  PcxFile& Size(std::uint16_t width, std::uint16_t height) {
    xmax = static_cast<std::uint16_t>(xmin + width - 1);
    ymax = static_cast<std::uint16_t>(ymin + height - 1);
    return *this;
  }

  Bytes Build() const {
    Bytes out(128, 0);
    out[0] = manufacturer;
    out[1] = version;
    out[2] = 1;
    out[3] = bits;
    auto put16 = [&](std::size_t at, std::uint16_t value) {
      out[at] = static_cast<std::uint8_t>(value);
      out[at + 1] = static_cast<std::uint8_t>(value >> 8);
    };
    put16(4, xmin);
    put16(6, ymin);
    put16(8, xmax);
    put16(10, ymax);
    for (std::size_t i = 0; i < 48 && i < palette16.size(); ++i) out[16 + i] = palette16[i];
    out[65] = planes;
    put16(66, bytes_per_line);
    out.insert(out.end(), stream.begin(), stream.end());
    return out;
  }
};

// The 256-colour palette block of a PCX file: marker 12, then colour i = (i, 255 - i, i / 2).
inline Bytes PcxPalette256() {
  Bytes out{12};
  for (int i = 0; i < 256; ++i) {
    out.push_back(static_cast<std::uint8_t>(i));
    out.push_back(static_cast<std::uint8_t>(255 - i));
    out.push_back(static_cast<std::uint8_t>(i / 2));
  }
  return out;
}

// A BMP file made byte by byte; bits_offset defaults to just after the colour table.
struct BmpFile {
  bool os2 = false;
  std::uint32_t width = 1, height = 1;
  std::uint16_t planes = 1;
  std::uint16_t bit_count = 8;
  std::uint32_t compression = 0;
  std::uint32_t colors_used = 0;
  Bytes colour_table;  // entries as stored (4 or 3 bytes each)
  std::int64_t bits_offset = -1;
  Bytes pixels;

  Bytes Build() const {
    const std::uint32_t info_size = os2 ? 12 : 40;
    const std::uint32_t offset =
        bits_offset >= 0 ? static_cast<std::uint32_t>(bits_offset)
                         : 14 + info_size + static_cast<std::uint32_t>(colour_table.size());
    Bytes out{'B', 'M'};
    PutLe32(&out, 0);  // file size, not read
    PutLe32(&out, 0);
    PutLe32(&out, offset);
    PutLe32(&out, info_size);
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
      PutLe32(&out, 0);
      PutLe32(&out, 2835);
      PutLe32(&out, 2835);
      PutLe32(&out, colors_used);
      PutLe32(&out, 0);
    }
    out.insert(out.end(), colour_table.begin(), colour_table.end());
    while (out.size() < offset) out.push_back(0xEE);
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
  }
};

// count colour-table entries, entry i = blue i, green 2i, red 3i (mod 256).
inline Bytes BmpColourTable(std::uint32_t count, bool os2 = false) {
  Bytes out;
  for (std::uint32_t i = 0; i < count; ++i) {
    out.push_back(static_cast<std::uint8_t>(i));
    out.push_back(static_cast<std::uint8_t>(2 * i));
    out.push_back(static_cast<std::uint8_t>(3 * i));
    if (!os2) out.push_back(0);
  }
  return out;
}

}  // namespace tamblin::test
