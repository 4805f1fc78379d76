#pragma once

#include <cstdint>

#include "display/anim_area.h"

namespace tamblin::display {

// Copies the rectangle (surface pixels, y downward) of the area's draw buffer to its held screen,
// clipped to the surfaces, each pixel a zoom x zoom block. Nothing without a held screen or when
// nothing of the rectangle is left.
void PresentRect(AnimArea& area, std::int32_t zoom, std::int32_t x, std::int32_t y, std::int32_t w,
                 std::int32_t h);

// Takes the window's screen when none is held; shows "GetScreenDC" when there is none to take.
void GetScreenDC(AnimArea& area);
// Hands the held screen back to the window.
void ReleaseScreenDC(AnimArea& area);

// Shows the whole draw buffer on the window at once, after something the window draws over the
// picture (the pixel grid) changed. False, with nothing shown, when there is no window or the
// engine holds its screen.
bool PresentWholeArea(AnimArea& area, std::int32_t zoom);

// Shows the area at another zoom (1 to 8): the window takes the new size and shows the whole
// draw buffer at once. False, with nothing changed, when there is no window, the engine holds
// its screen, or the window cannot take the size.
bool SetAreaZoom(AnimArea& area, std::int32_t zoom);

}  // namespace tamblin::display
