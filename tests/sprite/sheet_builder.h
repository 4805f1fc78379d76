#pragma once

#include <cstdint>
#include <vector>

#include "common/memory.h"
#include "picture/pic_struct.h"

namespace tamblin::test {

// A loaded frame sheet as the picture loader leaves it: one node, 8-bit pixels, rows top-down,
// stride rounded up to 4, all 0 until drawn on. Freed with its picture.
class Sheet {
 public:
  Sheet(std::int32_t width, std::int32_t height) {
    pic = picture::PicCreate("PCX-Image");
    picture::FrameNode* node = picture::PicAddFrame(pic);
    pic->width = width;
    pic->height = height;
    pic->stride = (width + 3) / 4 * 4;
    pic->bytes_per_pixel = 1;
    pic->depth = 8;
    node->data =
        static_cast<std::uint8_t*>(common::lcalloc(static_cast<std::size_t>(pic->stride) * height));
  }
  ~Sheet() { picture::PicFree(pic); }
  Sheet(const Sheet&) = delete;
  Sheet& operator=(const Sheet&) = delete;

  std::uint8_t& At(std::int32_t x, std::int32_t y) {
    return pic->first_frame->data[static_cast<std::size_t>(y) * pic->stride + x];
  }

  // A one-pixel border of outer size w x h with its top-left corner at (x, y).
  void Border(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
              std::uint8_t colour = 255) {
    for (std::int32_t i = 0; i < w; ++i) At(x + i, y) = At(x + i, y + h - 1) = colour;
    for (std::int32_t j = 0; j < h; ++j) At(x, y + j) = At(x + w - 1, y + j) = colour;
  }

  // A bordered frame whose interior pixel (i, j) is pixel(i, j).
  template <typename Pixel>
  void Frame(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, Pixel pixel) {
    Border(x, y, w, h);
    for (std::int32_t j = 0; j < h - 2; ++j) {
      for (std::int32_t i = 0; i < w - 2; ++i) At(x + 1 + i, y + 1 + j) = pixel(i, j);
    }
  }

  // The interior of the frame at (x, y), top row first.
  std::vector<std::uint8_t> Interior(std::int32_t x, std::int32_t y, std::int32_t w,
                                     std::int32_t h) {
    std::vector<std::uint8_t> pixels;
    for (std::int32_t j = 1; j < h - 1; ++j) {
      for (std::int32_t i = 1; i < w - 1; ++i) pixels.push_back(At(x + i, y + j));
    }
    return pixels;
  }

  bool AllZero() {
    for (std::int32_t y = 0; y < pic->height; ++y) {
      for (std::int32_t x = 0; x < pic->width; ++x) {
        if (At(x, y) != 0) return false;
      }
    }
    return true;
  }

  picture::PicStruct* pic;
};

// Frame `index` of a cut picture, or null.
inline picture::FrameNode* NthFrame(const picture::PicStruct* pic, int index) {
  picture::FrameNode* node = pic->first_frame;
  while (node != nullptr && index-- > 0) node = node->next;
  return node;
}

// Plain frame rows reordered so that the top row comes first.
inline std::vector<std::uint8_t> TopFirst(const std::uint8_t* rows, std::int32_t w, std::int32_t h,
                                          std::int32_t orientation) {
  std::vector<std::uint8_t> out;
  for (std::int32_t j = 0; j < h; ++j) {
    const std::int32_t stored = orientation < 0 ? j : h - 1 - j;
    out.insert(out.end(), rows + stored * w, rows + (stored + 1) * w);
  }
  return out;
}

}  // namespace tamblin::test
