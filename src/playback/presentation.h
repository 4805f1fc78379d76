#pragma once

#include <cstdint>

namespace tamblin::playback {

// Copies the rectangle (surface pixels, y downward) of the draw buffer to the held screen,
// clipped to the surfaces, each pixel a zoom x zoom block at the area's zoom. Nothing without a held
// screen or when nothing of the rectangle is left.
void PresentRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);

// Takes the window's screen when none is held; shows "GetScreenDC" when there is none to take.
void GetScreenDC();
// Hands the held screen back to the window.
void ReleaseScreenDC();

}  // namespace tamblin::playback
