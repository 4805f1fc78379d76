#pragma once

#include <cstdint>

#include "display/anim_area.h"
#include "display/screen.h"
#include "settings/play_state.h"

namespace tamblin::display {

// The animation-area window, showing the area at `zoom`, asks to be painted: the whole draw
// buffer, sprite included, goes to `screen`, which the window lends for this call only.
void PaintAnimArea(AnimArea& area, std::int32_t zoom, Screen* screen);

// A left-button press at point (x, y) of a window showing the area at `zoom`: the sprite's
// top-left corner moves to the area pixel shown there (the point divided by the zoom; a zoom
// below 1 counts as 1). The coordinates count as unsigned 16-bit numbers.
void ClickAnimArea(settings::PlayState& state, std::int32_t x, std::int32_t y, std::int32_t zoom);

}  // namespace tamblin::display
