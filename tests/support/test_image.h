#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

#include "common/bitmap_info.h"
#include "support/test_colour.h"

namespace tamblin::test {

// Drawing on anything with At(x, y): the test pictures below and the loaded sheets of
// support/test_pic.h draw their frames the same way.

// A one-pixel border of outer size w x h with its top-left corner at (x, y).
template <typename Image, typename Pixel>
void DrawBorder(Image& image, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                Pixel value) {
  for (std::int32_t i = 0; i < w; ++i) image.At(x + i, y) = image.At(x + i, y + h - 1) = value;
  for (std::int32_t j = 0; j < h; ++j) image.At(x, y + j) = image.At(x + w - 1, y + j) = value;
}

// A frame of outer size w x h at (x, y): a border of `border`, interior pixel (i, j) pixel(i, j).
template <typename Image, typename Pixel, typename PixelAt>
void DrawFrame(Image& image, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
               Pixel border, PixelAt pixel) {
  DrawBorder(image, x, y, w, h, border);
  for (std::int32_t j = 0; j < h - 2; ++j) {
    for (std::int32_t i = 0; i < w - 2; ++i) image.At(x + 1 + i, y + 1 + j) = pixel(i, j);
  }
}

// The interior of the frame of outer size w x h at (x, y), top row first.
template <typename Image>
auto FrameInterior(Image& image, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
  std::vector<std::remove_cvref_t<decltype(image.At(0, 0))>> pixels;
  for (std::int32_t j = 1; j < h - 1; ++j) {
    for (std::int32_t i = 1; i < w - 1; ++i) pixels.push_back(image.At(x + i, y + j));
  }
  return pixels;
}

// A picture a test draws or a decoder is compared against: w x h pixels, rows top first.
template <typename Pixel>
struct TestImage {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<Pixel> pixels;

  TestImage() = default;
  TestImage(std::int32_t w, std::int32_t h, Pixel fill = Pixel{})
      : width(w),
        height(h),
        pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), fill) {}
  // Rows top first, w pixels each.
  TestImage(std::int32_t w, std::int32_t h, std::vector<Pixel> rows)
      : width(w), height(h), pixels(std::move(rows)) {}

  Pixel& At(std::int32_t x, std::int32_t y) {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x];
  }
  const Pixel& At(std::int32_t x, std::int32_t y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x];
  }
  void Border(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, Pixel value) {
    DrawBorder(*this, x, y, w, h, value);
  }

  bool operator==(const TestImage&) const = default;
};

// An 8-bit picture with its colour table, TestColour unless the test sets its own.
struct TestPicture : TestImage<std::uint8_t> {
  TestPicture(std::int32_t w, std::int32_t h, std::uint8_t fill) : TestImage(w, h, fill) {
    for (int i = 0; i < 256; ++i) colours[static_cast<std::size_t>(i)] = TestColour(i);
  }

  std::vector<common::RgbQuad> colours = std::vector<common::RgbQuad>(256);
};

}  // namespace tamblin::test
