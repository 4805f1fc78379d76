#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "common/bitmap_info.h"
#include "common/memory.h"
#include "picture/pic_struct.h"
#include "support/test_image.h"

namespace tamblin::test {

// Frame `index` of a picture, or null.
inline picture::FrameNode* NthFrame(const picture::PicStruct* pic, int index) {
  picture::FrameNode* node = pic->first_frame;
  while (node != nullptr && index-- > 0) node = node->next;
  return node;
}

// A picture record as the picture loader leaves it, on the program-wide list: `frames` frame
// nodes of zeroed pixels, rows top-down, the stride rounded up to 4, a colour table of
// TestColour. Freed with its frames when the test ends.
class TestPic {
 public:
  TestPic(std::int32_t width, std::int32_t height, std::int32_t bytes_per_pixel = 1, int frames = 1,
          const char* name = "PCX-Image") {
    pic = picture::PicCreate(name);
    pic->width = width;
    pic->height = height;
    pic->stride = (width + 3) / 4 * 4;
    pic->bytes_per_pixel = bytes_per_pixel;
    pic->depth = 8 * bytes_per_pixel;
    pic->bitmap_info =
        static_cast<common::BitmapInfo*>(common::lcalloc(sizeof(common::BitmapInfo)));
    for (int i = 0; i < 256; ++i) pic->bitmap_info->colours[i] = TestColour(i);
    for (int f = 0; f < frames; ++f) {
      picture::FrameNode* node = picture::PicAddFrame(pic);
      node->data = static_cast<std::uint8_t*>(common::lcalloc(FrameBytes()));
    }
  }
  ~TestPic() { picture::PicFree(pic); }
  TestPic(const TestPic&) = delete;
  TestPic& operator=(const TestPic&) = delete;

  std::size_t FrameBytes() const {
    return static_cast<std::size_t>(pic->stride) * static_cast<std::size_t>(pic->height) *
           static_cast<std::size_t>(pic->bytes_per_pixel);
  }
  picture::FrameNode* Node(int n = 0) const { return NthFrame(pic, n); }
  std::uint8_t* Data(int n = 0) const { return Node(n)->data; }

  // Pixel (x, y) of the first frame of an 8-bit picture.
  std::uint8_t& At(std::int32_t x, std::int32_t y) {
    return pic->first_frame->data[static_cast<std::size_t>(y) * pic->stride + x];
  }

  // The drawing of support/test_image.h, on the first frame of an 8-bit sheet.
  void Border(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
              std::uint8_t colour = 255) {
    DrawBorder(*this, x, y, w, h, colour);
  }
  template <typename PixelAt>
  void Frame(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, PixelAt pixel) {
    DrawFrame(*this, x, y, w, h, std::uint8_t{255}, pixel);
  }
  std::vector<std::uint8_t> Interior(std::int32_t x, std::int32_t y, std::int32_t w,
                                     std::int32_t h) {
    return FrameInterior(*this, x, y, w, h);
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
