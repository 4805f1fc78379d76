#pragma once

#include <cstdint>

#include "common/bitmap_info.h"
#include "picture/pic_struct.h"

namespace tamblin::picture {

struct RgbTriple {
  std::uint8_t red;
  std::uint8_t green;
  std::uint8_t blue;
};

// The halftone palette and the ordered-dither tables that map colours onto it.
extern const RgbTriple halftone_rgb[256];
// Threshold 0 ... 50 at (column mod 8) * 8 + (row mod 8): a pixel's match depends on its place
// modulo kHalftoneDitherSide.
inline constexpr std::int32_t kHalftoneDitherSide = 8;
extern const std::uint8_t halftone_dither[64];
// Palette index of cube colour k = r + 6 g + 36 b (levels 0 ... 5).
extern const std::uint8_t halftone_translation[216];

// Index substituted for a drawn pixel that would otherwise match the transparent index 0:
// the near-black (4, 4, 4).
inline constexpr std::uint8_t kHalftoneNearBlack = 10;

// Halftone index of one colour at stored column c and stored row r.
std::uint8_t HalftoneIndex(std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                           std::uint32_t column, std::uint32_t row);

// Converts the 24-bit (blue, green, red) buffer src, height rows of stride * 3 bytes, into the
// indexed buffer dst of stride * height bytes; padding columns are converted too. A null
// argument converts nothing.
void HalftoneFrom24(const PicStruct* pic, const std::uint8_t* src, std::uint8_t* dst);

// Converts the indexed buffer in place, each pixel's colour taken from colours. When the picture
// keeps index 0 transparent, 0 stays 0 and no other pixel becomes 0. A null argument converts
// nothing.
void HalftoneIndexed(const PicStruct* pic, std::uint8_t* pixels, const common::RgbQuad* colours);

// Converts one frame: in place for 1 byte per pixel, otherwise into a new 8-bit buffer that
// replaces the node's data (bytes_per_pixel is left for the caller). A failure has shown its
// error box, and the node keeps its data. A null picture, node or buffer has nothing to convert
// and succeeds.
int HalftoneFrame(PicStruct* pic, FrameNode* node);

// HalftoneFrame on every frame in order, stopping at the first failure with the later frames
// untouched.
int HalftonePicture(PicStruct* pic);

}  // namespace tamblin::picture
