#pragma once

#include <cstdint>

namespace tamblin::display {

// Row order of the surfaces, frames and background: +1 bottom-up, -1 top-down; 0 before the
// first QueryOrientation.
extern std::int32_t orientation;

// Sets `orientation` from the row order the display recommends, and returns it.
std::int32_t QueryOrientation();

// What the display recommends from now on: top-down (-1, the natural order of our images) by
// default. Any negative value means top-down, any positive value bottom-up; 0 makes the query
// fail, which gives bottom-up.
void SetRecommendedOrientation(std::int32_t recommended);

// A no-op (no display of ours has a system palette), kept for the run cycle's fixed call order.
void ResetSystemPalette();

}  // namespace tamblin::display
