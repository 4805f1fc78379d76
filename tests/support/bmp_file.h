#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/bitmap_info.h"
#include "picture_writers/bmp_writer.h"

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

inline std::string FileText(picture_writers::BmpFile bmp) {
  bmp.image_size = static_cast<std::uint32_t>(bmp.pixels.size());
  const picture_writers::Bytes bytes = bmp.Build();
  return std::string(bytes.begin(), bytes.end());
}

// The bytes of an uncompressed 8-bit BMP file of the picture.
inline std::string BmpBytes(const TestPicture& picture) {
  picture_writers::IndexedPicture indexed;
  indexed.width = picture.width;
  indexed.height = picture.height;
  indexed.pixels = picture.pixels;
  for (std::size_t i = 0; i < indexed.palette.size(); ++i) {
    const common::RgbQuad& c = picture.colours[i];
    indexed.palette[i] = {c.red, c.green, c.blue};
  }
  return FileText(picture_writers::EncodeBmp(indexed));
}

// The bytes of an uncompressed 24-bit BMP file showing the picture in its colours.
inline std::string Bmp24Bytes(const TestPicture& picture) {
  picture_writers::RgbPicture rgb;
  rgb.width = picture.width;
  rgb.height = picture.height;
  for (const std::uint8_t index : picture.pixels) {
    const common::RgbQuad& c = picture.colours[index];
    rgb.pixels.push_back({c.red, c.green, c.blue});
  }
  return FileText(picture_writers::EncodeBmp24(rgb));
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
