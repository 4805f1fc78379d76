#pragma once

#include <cstdint>

#include "sprite/surface.h"

namespace tamblin::sprite {

// Row routine of the 8-bit drawer's plain frames, no clipping: `rows` rows of `width` bytes;
// every source byte that is not the transparent index 0 is stored, a 0 leaves the destination
// byte as it was. After each row the
// pointers move on by the skips (row distances minus the width). Nothing happens when rows or
// width is 0 or less.
void TransparentCopyRows(const std::uint8_t* src, std::uint8_t* dst, std::int32_t rows,
                         std::int32_t width, std::int32_t src_skip, std::int32_t dst_skip);

// Draws a plain fw x fh frame (rows back to back, index 0 transparent) onto the 8-bit surface
// `target` at column x, memory row y, clipped at all four edges.
void BlitTransparentClipped(const std::uint8_t* src, std::int32_t fw, std::int32_t fh,
                            const Surface& target, std::int32_t x, std::int32_t y);

}  // namespace tamblin::sprite
