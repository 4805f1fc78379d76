#pragma once

#include <cstdint>

#include "sprite/draw_surfaces.h"

namespace tamblin::sprite {

// The surfaces' own block copy: the rectangle (x, y, w, h) in top-down device coordinates from
// the clean background to the draw buffer, clipped to the surfaces, each device row taken from
// the memory row that `orientation` puts it in. Nothing happens without both buffers.
void BlockCopy(const DrawSurfaces& surfaces, std::int32_t x, std::int32_t y, std::int32_t w,
               std::int32_t h);

}  // namespace tamblin::sprite
