#pragma once

#include <cstdint>

namespace tamblin::sprite {

// Row routine of packed frames, no clipping of its own: steps over the first `skip_rows` row
// records at `src`, then draws `rows` rows. Of each row's skip_left + width + skip_right pixel
// positions (the frame's full width) the first skip_left are passed over, the next `width` are
// drawn from `dst` on, the rest are passed over; dst moves on by dst_skip after each row.
// Nothing happens when rows or width is 0 or less. Reads exactly the row records it steps over
// or draws, never beyond them.
void PackedCopyRows(const std::uint8_t* src, std::uint8_t* dst, std::int32_t rows,
                    std::int32_t width, std::int32_t skip_rows, std::int32_t skip_left,
                    std::int32_t skip_right, std::int32_t dst_skip);

// Draws a packed fw x fh frame onto the sw x sh surface `dst` at column x, memory row y,
// clipped at all four edges while it decodes.
void BlitPackedClipped(const std::uint8_t* src, std::int32_t fw, std::int32_t fh, std::uint8_t* dst,
                       std::int32_t sw, std::int32_t sh, std::int32_t x, std::int32_t y);

}  // namespace tamblin::sprite
