#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/bitmap_info.h"

namespace tamblin::test {

// An 8-bit picture drawn by a test: rows top first, `width` bytes each.
struct TestPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
  std::vector<common::RgbQuad> colours = std::vector<common::RgbQuad>(256);

  TestPicture(int w, int h, std::uint8_t fill) : width(w), height(h), pixels(w * h, fill) {}
  std::uint8_t& at(int x, int y) { return pixels[y * width + x]; }

  // A one-pixel border of `index` around the outer rectangle (x, y, w, h).
  void Border(int x, int y, int w, int h, std::uint8_t index) {
    for (int i = 0; i < w; ++i) at(x + i, y) = at(x + i, y + h - 1) = index;
    for (int i = 0; i < h; ++i) at(x, y + i) = at(x + w - 1, y + i) = index;
  }
};

// The bytes of an uncompressed 8-bit BMP file of the picture.
inline std::string BmpBytes(const TestPicture& picture) {
  const int stride = (picture.width + 3) & ~3;
  const std::uint32_t offset = 14 + 40 + 1024;
  const std::uint32_t image = static_cast<std::uint32_t>(stride * picture.height);
  std::string out;
  auto u16 = [&out](std::uint32_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
  };
  auto u32 = [&u16](std::uint32_t v) {
    u16(v & 0xFFFF);
    u16(v >> 16);
  };
  out += "BM";
  u32(offset + image);
  u32(0);
  u32(offset);
  u32(40);
  u32(static_cast<std::uint32_t>(picture.width));
  u32(static_cast<std::uint32_t>(picture.height));
  u16(1);
  u16(8);
  u32(0);
  u32(image);
  u32(2835);
  u32(2835);
  u32(256);
  u32(0);
  for (const common::RgbQuad& c : picture.colours) {
    out.push_back(static_cast<char>(c.blue));
    out.push_back(static_cast<char>(c.green));
    out.push_back(static_cast<char>(c.red));
    out.push_back(0);
  }
  for (int y = picture.height - 1; y >= 0; --y) {
    for (int x = 0; x < stride; ++x) {
      out.push_back(
          static_cast<char>(x < picture.width ? picture.pixels[y * picture.width + x] : 0));
    }
  }
  return out;
}

// The bytes of an uncompressed 24-bit BMP file showing the picture in its colours.
inline std::string Bmp24Bytes(const TestPicture& picture) {
  const int stride = (picture.width * 3 + 3) & ~3;
  const std::uint32_t offset = 14 + 40;
  const std::uint32_t image = static_cast<std::uint32_t>(stride * picture.height);
  std::string out;
  auto u16 = [&out](std::uint32_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
  };
  auto u32 = [&u16](std::uint32_t v) {
    u16(v & 0xFFFF);
    u16(v >> 16);
  };
  out += "BM";
  u32(offset + image);
  u32(0);
  u32(offset);
  u32(40);
  u32(static_cast<std::uint32_t>(picture.width));
  u32(static_cast<std::uint32_t>(picture.height));
  u16(1);
  u16(24);
  u32(0);
  u32(image);
  u32(2835);
  u32(2835);
  u32(0);
  u32(0);
  for (int y = picture.height - 1; y >= 0; --y) {
    std::string row;
    for (int x = 0; x < picture.width; ++x) {
      const common::RgbQuad& c = picture.colours[picture.pixels[y * picture.width + x]];
      row += {static_cast<char>(c.blue), static_cast<char>(c.green), static_cast<char>(c.red)};
    }
    row.resize(static_cast<std::size_t>(stride), '\0');
    out += row;
  }
  return out;
}

// A frame sheet on background index `key`: `frames` bordered 10 x 8 frames (interior 8 x 6)
// side by side in one band, frame f's interior drawn with index 20 + f, its top-left interior
// pixel with index 0 (which the key swap turns into the key).
inline TestPicture FrameSheet(int frames, std::uint8_t key) {
  TestPicture sheet(2 + frames * 11, 11, key);
  for (int i = 0; i < 256; ++i) {
    sheet.colours[i] = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i / 2),
                        static_cast<std::uint8_t>(255 - i), 0};
  }
  for (int f = 0; f < frames; ++f) {
    const int x0 = 1 + f * 11;
    sheet.Border(x0, 1, 10, 8, 9);
    for (int y = 2; y < 8; ++y) {
      for (int x = x0 + 1; x < x0 + 9; ++x) sheet.at(x, y) = static_cast<std::uint8_t>(20 + f);
    }
    sheet.at(x0 + 1, 2) = 0;
  }
  return sheet;
}

}  // namespace tamblin::test
