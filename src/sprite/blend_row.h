#pragma once

#include <cstdint>

namespace tamblin::sprite {

// Draws `count` frame pixels (0xAARRGGBB, straight alpha) over as many surface pixels
// (0x00RRGGBB), each by BlendOver (alpha_blend.h), exactly. The two rows do not overlap.
using BlendRowFunction = void (*)(const std::uint32_t* source, std::uint32_t* target,
                                  std::int32_t count);

// The row of the instruction set in use (blend_row_isa.h); fetched once per frame drawn.
BlendRowFunction CurrentBlendRow();

// The row of each set, or null where this build has none.
void BlendRowBaseline(const std::uint32_t* source, std::uint32_t* target, std::int32_t count);
BlendRowFunction BlendRowAvx2();

}  // namespace tamblin::sprite
