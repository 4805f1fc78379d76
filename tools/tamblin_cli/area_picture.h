#pragma once

#include <cstdint>
#include <vector>

#include "display/memory_screen.h"

namespace tamblin::cli {

// The animation area as an exported picture shows it: colour indices, or 0x00RRGGBB words for
// a true-colour area, rows top first, of the area's own size times the zoom. The surfaces' rows,
// and the area window with them, are a multiple of 4 pixels wide; what lies beyond the area's width
// is never seen in the player's window and is no part of a picture of it.
struct AreaPicture {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<std::uint8_t> indices;   // empty for a true-colour area
  std::vector<std::uint32_t> colours;  // true colour only

  bool operator==(const AreaPicture&) const = default;
};

// What `screen` shows of an area of area_width x area_height pixels at `zoom` (below 1: 1), cut
// to the screen where that is smaller; as colours when `true_colour`.
AreaPicture CaptureArea(const display::MemoryScreen& screen, std::int32_t area_width,
                        std::int32_t area_height, std::int32_t zoom, bool true_colour = false);

// The first pixel of the picture's rows, and the bytes from one row to the next.
const void* AreaPixels(const AreaPicture& picture);
std::int64_t AreaStride(const AreaPicture& picture);

}  // namespace tamblin::cli
