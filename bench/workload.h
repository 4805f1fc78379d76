#pragma once

// The standard benchmark workload: a 640 x 480 background, a 96 x 128 sprite with an elliptic
// transparent border, one palette, three sprite positions and the decoding inputs. Everything
// here is built once and only read by the timed cases; what they read lies in page-aligned
// storage (page_buffer.h), the sprite's frames included.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/bitmap_info.h"
#include "page_buffer.h"
#include "picture/pic_struct.h"
#include "sprite/draw_surfaces.h"

namespace tamblin::bench {

inline constexpr std::int32_t kSurfaceWidth = 640;
inline constexpr std::int32_t kSurfaceHeight = 480;
inline constexpr std::int32_t kSpriteWidth = 96;
inline constexpr std::int32_t kSpriteHeight = 128;
inline constexpr std::int32_t kOpaquePixels = 8957;
// Rows top-down, as the surfaces and frames of the workload are stored.
inline constexpr std::int32_t kOrientation = -1;

struct Position {
  const char* name;
  std::int32_t x;
  std::int32_t y;
};

inline constexpr std::array<Position, 3> kPositions{{
    {"unclipped", 200, 150},
    {"clip_left_top", -40, -50},
    {"clip_right_bottom", 600, 400},
}};

// Background restore and presentation work on this rectangle.
inline constexpr std::int32_t kRectX = 200;
inline constexpr std::int32_t kRectY = 150;

enum class SpriteForm { Packed, Plain };

struct PictureFile {
  std::string name;
  std::uint32_t width;
  std::uint32_t height;
  PageBuffer<std::uint8_t> bytes;
};

struct Workload {
  std::vector<std::uint8_t> background;  // kSurfaceHeight rows of kSurfaceWidth bytes
  std::vector<std::uint8_t> sprite;      // kSpriteHeight rows of kSpriteWidth bytes, 0 transparent
  common::RgbQuad palette[256];
  // The background in the palette's colours as 24-bit blue, green, red pixels: the input of the
  // 24-to-8-bit conversions.
  PageBuffer<std::uint8_t> true_colour;
  picture::PicStruct* packed = nullptr;  // the sprite as one frame, cut by the program
  picture::PicStruct* plain = nullptr;
  std::string data_dir;
  bool have_data = false;
  std::vector<PictureFile> files;  // the decoding inputs, read into memory
};

// Builds the workload on first use. An inconsistent workload (a wrong opaque count, frames the
// cutter refuses) ends the program: every figure would measure the wrong work.
const Workload& TheWorkload();

// The palette as 0x00RRGGBB.
std::uint32_t PaletteRgb(std::uint8_t index);

// Two surfaces of the workload size, both holding the background.
struct SurfacePair {
  PageBuffer<std::uint8_t> draw;
  PageBuffer<std::uint8_t> clean;
  SurfacePair();
  sprite::DrawSurfaces View();
};

// Our results for the work the comparison library also does, for the cross-checks.
// The whole draw buffer after one BlitObject of the sprite onto the background.
std::vector<std::uint8_t> OurBlit(SpriteForm form, const Position& at);
// The window pixels (0x00RRGGBB, rows top first) that one PresentRect of the workload rectangle
// wrote, the sprite drawn at `unclipped` beforehand; `zoom` times the size each way.
std::vector<std::uint32_t> OurPresent(std::int32_t zoom);

}  // namespace tamblin::bench
