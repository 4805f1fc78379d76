#pragma once

#include <cstdint>

#include "common/bitmap_info.h"
#include "settings/play_state.h"
#include "sprite/draw_surfaces.h"

namespace tamblin::picture {
struct PicStruct;
}

namespace tamblin::overlay {

// One frame of the onion skin: which frame, its tint and its opacity (onion_blend.h).
struct OnionLayer {
  std::int32_t frame = 0;
  std::uint32_t tint = 0;
  std::int32_t opacity = 0;  // 256ths
};

inline constexpr std::int32_t kMaxOnionLayers = 2 * settings::kMaxOnionFrames;

// The frames drawn under the shown one, in the order they are drawn: the first lowest. Empty
// while the onion skin is off.
struct OnionSkin {
  std::int32_t count = 0;
  OnionLayer layers[kMaxOnionLayers]{};
};

// Lays the onion skin's frames of `pic` over the draw buffer of `surfaces` with their top-left
// pixel at (x, y) in play-area coordinates, clipped: where a frame has a pixel, the pixel below
// becomes the colour of `colours` nearest to the blend of the two (OnionBlend); on a true-colour
// surface the blend itself, a soft pixel's opacity scaled by its alpha. A frame number outside the list is drawn as BlitObject draws it. Nothing is
// drawn when there is no room for the frame's visible part.
void DrawOnionSkin(const OnionSkin& onion, const sprite::DrawSurfaces& surfaces,
                   const common::RgbQuad* colours, const picture::PicStruct* pic, std::int32_t x,
                   std::int32_t y);

}  // namespace tamblin::overlay
