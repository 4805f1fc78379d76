#pragma once

#include <cstdint>

#include "common/bitmap_info.h"

namespace tamblin::picture {
struct PicStruct;
struct FrameNode;
}  // namespace tamblin::picture

namespace tamblin::sprite {

struct RgbTriple {
  std::uint8_t red;
  std::uint8_t green;
  std::uint8_t blue;
};

// The halftone palette and the ordered-dither tables that map colours onto it.
extern const RgbTriple halftone_rgb[256];
extern const std::uint8_t halftone_dither[64];
extern const std::uint8_t halftone_translation[216];

// Builds the three level tables; once, before any picture is converted.
void BuildHalftoneTables();

// Halftone index of one colour at stored column c and stored row r.
std::uint8_t HalftoneIndex(std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                           std::uint32_t column, std::uint32_t row);

void HalftoneFrom24(const picture::PicStruct* pic, const std::uint8_t* src, std::uint8_t* dst);
void HalftoneIndexed(const picture::PicStruct* pic, std::uint8_t* pixels,
                     const common::RgbQuad* colours);
int HalftoneFrame(picture::PicStruct* pic, picture::FrameNode* node);
int HalftonePicture(picture::PicStruct* pic);
void FlipPictureRows(picture::PicStruct* pic);

}  // namespace tamblin::sprite
