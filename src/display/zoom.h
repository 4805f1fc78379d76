#pragma once

#include <cstdint>

#include "settings/play_state.h"

namespace tamblin::display {

// The zoom an area of area_width x area_height is shown at when `wanted` (1 to 8) is asked for:
// no more than `screen_limit` (what the screen holds) nor than keeps the window's sides within
// what a window may be (LargestZoomForArea), and no less than `double` alone gives. Every place
// that shows the area at a zoom takes it from here.
std::int32_t ShownZoom(std::int32_t wanted, bool doubled, std::int32_t area_width,
                       std::int32_t area_height, std::int32_t screen_limit = settings::kMaxZoom);

// The largest zoom from 1 to 8 at which an area of area_width x area_height, shown as blocks of
// zoom x zoom pixels with `extra_height` pixels below, fits into available_width x
// available_height (all in device pixels); 1 when not even that fits.
std::int32_t LargestFittingZoom(std::int64_t area_width, std::int64_t area_height,
                                std::int64_t extra_height, std::int64_t available_width,
                                std::int64_t available_height);

// The largest zoom from 1 to 8 at which the window of an area of this size keeps both sides
// within 32767 pixels, the largest a window side may be (the surfaces' row is `area_width`
// rounded up to a multiple of 4); 1 for an area that is that large already.
std::int32_t LargestZoomForArea(std::int32_t area_width, std::int32_t area_height);

// The zoom shown for `wanted` when the screen holds at most `largest_fitting`: never more than
// that, but never less than `double` alone gives (2 when `doubled` is set, else 1), so a
// settings file that showed doubled before still does. The result lies in 1..8.
std::int32_t LimitZoom(std::int32_t wanted, std::int32_t largest_fitting, bool doubled);

}  // namespace tamblin::display
