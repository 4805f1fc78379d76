#pragma once
// Test pictures as the bytes of the files a user would save: the shared writers lay them out.
#include <cstdint>
#include <string>

#include "picture_writers/bmp_writer.h"
#include "support/test_image.h"

namespace tamblin::test {

// The bytes of a BMP made field by field, with its image size filled in.
inline std::string BmpFileBytes(picture_writers::BmpFile bmp) {
  bmp.image_size = static_cast<std::uint32_t>(bmp.pixels.size());
  const picture_writers::Bytes bytes = bmp.Build();
  return std::string(bytes.begin(), bytes.end());
}

// The bytes of an uncompressed 8-bit BMP file of the picture and its colour table.
inline std::string BmpBytes(const TestPicture& picture) {
  picture_writers::IndexedPicture indexed;
  indexed.width = picture.width;
  indexed.height = picture.height;
  indexed.pixels = picture.pixels;
  for (std::size_t i = 0; i < indexed.palette.size(); ++i) {
    const common::RgbQuad& c = picture.colours[i];
    indexed.palette[i] = {c.red, c.green, c.blue};
  }
  return BmpFileBytes(picture_writers::EncodeBmp(indexed));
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
  return BmpFileBytes(picture_writers::EncodeBmp24(rgb));
}

}  // namespace tamblin::test
