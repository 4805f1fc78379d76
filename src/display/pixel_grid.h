#pragma once

#include <cstdint>

#include "display/window_image.h"
#include "sprite/rectangles.h"

namespace tamblin::display {

// The grid's colour, 0x00RRGGBB, laid at 50 % over the picture.
inline constexpr std::uint32_t kGridGrey = 0x00808080;

// Draws the pixel grid over the part of the window image that shows `rect` (area pixels) at
// `zoom`: one window pixel wide lines between neighbouring area pixels, the first window column
// and row of each area pixel but those of the area's first column and row, each line pixel
// halfway between its colour and kGridGrey (rounded up). Nothing below settings::kMinGridZoom,
// where lines would hide the pixels, and nothing outside the image. Only the colour plane is
// drawn on; the alpha byte is the image's.
void DrawPixelGrid(const WindowImage& image, const sprite::Rect& rect, std::int32_t zoom);

}  // namespace tamblin::display
