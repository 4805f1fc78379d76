#pragma once

#include <cstdint>

#include "display/anim_area.h"
#include "settings/play_state.h"
#include "sprite/surface.h"

namespace tamblin::display {

// The checkerboard that shows transparency, as editors draw it: squares of kCheckerSide area
// pixels, the top-left one light.
inline constexpr std::uint32_t kCheckerLight = 0x999999u;
inline constexpr std::uint32_t kCheckerDark = 0x666666u;
inline constexpr std::int32_t kCheckerSide = 8;

// Fills a true-colour surface with `colour` (settings::kBackdropColour) or the checkerboard
// (kBackdropChecker), squares counted from the area's top-left pixel whatever the row order.
void FillBackdrop(const sprite::Surface& surface, std::int32_t backdrop, std::uint32_t colour);

// The true-colour area's background as `state` asks for it (backdrop_shown: the backdrop, or
// the background picture blended over the chosen backdrop), into the clean buffer and the draw
// buffer alike. Nothing without true-colour surfaces; the picture only when the state holds one.
void FillTrueColourArea(const settings::PlayState& state, AnimArea& area);

}  // namespace tamblin::display
