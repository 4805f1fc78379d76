#pragma once

// The true-colour workload: the 640 x 480 background in the palette's colours as 0x00RRGGBB
// words, and the 96 x 128 straight-alpha sprite with its anti-aliased elliptic ring, as one
// frame of the program plain and packed. Built once, only read by the timed cases.

#include <cstdint>
#include <vector>

#include "page_buffer.h"
#include "picture/pic_struct.h"
#include "sprite/draw_surfaces.h"
#include "workload.h"

namespace tamblin::bench {

inline constexpr std::int32_t kOpaquePixels32 = 8095;
inline constexpr std::int32_t kSoftPixels32 = 850;

struct TrueColourWorkload {
  std::vector<std::uint32_t> background;  // kSurfaceHeight rows of kSurfaceWidth words
  std::vector<std::uint32_t> sprite;      // 0xAARRGGBB, straight alpha, rows top first
  picture::PicStruct* packed = nullptr;
  picture::PicStruct* plain = nullptr;
};

// Builds it on first use; a sprite whose pixel counts differ from the workload's ends the
// program.
const TrueColourWorkload& TheTrueColourWorkload();

// Two 32-bit surfaces of the workload size, both holding the background.
struct SurfacePair32 {
  PageBuffer<std::uint32_t> draw;
  PageBuffer<std::uint32_t> clean;
  SurfacePair32();
  sprite::DrawSurfaces View();
};

// The background with the sprite blended at `at` by the formula, pixel by pixel.
std::vector<std::uint32_t> ExpectedBlit32(const Position& at);

}  // namespace tamblin::bench
