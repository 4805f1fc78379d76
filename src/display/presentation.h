#pragma once

#include <cstdint>

namespace tamblin::display {

// Copies the rectangle (surface pixels, y downward) of the draw buffer to the held screen,
// clipped to the surfaces, each pixel a zoom x zoom block at the area's zoom. Nothing without a
// held screen or when nothing of the rectangle is left.
void PresentRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);

// Takes the window's screen when none is held; shows "GetScreenDC" when there is none to take.
void GetScreenDC();
// Hands the held screen back to the window.
void ReleaseScreenDC();

// Shows the area at another zoom (1 to 8): the window takes the new size and shows the whole
// draw buffer at once. False, with nothing changed, when there is no window, the engine holds
// its screen, or the window cannot take the size.
bool SetAreaZoom(std::int32_t zoom);

}  // namespace tamblin::display
