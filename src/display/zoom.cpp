/*
 * Chooses the whole-number zoom an area is shown at by lowering the wanted zoom to the tighter of
 * the screen's and the window size's limits.
 */
#include "display/zoom.h"

#include <algorithm>

#include "settings/play_state.h"

namespace tamblin::display {

std::int32_t LargestFittingZoom(std::int64_t area_width, std::int64_t area_height,
                                std::int64_t extra_height, std::int64_t available_width,
                                std::int64_t available_height) {
  // Counting down makes the first fit the largest: 320 x 200 with 40 extra in 1000 x 700 fails at
  // 4 (1280 wide) and gives 3 (960 x 640).
  for (std::int32_t zoom = settings::kMaxZoom; zoom > settings::kMinZoom; --zoom) {
    if (area_width * zoom <= available_width &&
        area_height * zoom + extra_height <= available_height) {
      return zoom;
    }
  }
  return settings::kMinZoom;
}

std::int32_t LargestZoomForArea(std::int32_t area_width, std::int32_t area_height) {
  constexpr std::int64_t kMaxWindowSide = 32767;
  const std::int64_t row = (std::int64_t{area_width} + 3) / 4 * 4;
  // The 1 keeps the division below defined for an empty area. Width 5001 becomes 5004, and 32767 /
  // 5004 gives 6.
  const std::int64_t side = std::max<std::int64_t>({row, area_height, 1});
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(kMaxWindowSide / side, settings::kMinZoom, settings::kMaxZoom));
}

std::int32_t ShownZoom(std::int32_t wanted, bool doubled, std::int32_t area_width,
                       std::int32_t area_height, std::int32_t screen_limit) {
  return LimitZoom(wanted, std::min(screen_limit, LargestZoomForArea(area_width, area_height)),
                   doubled);
}

std::int32_t LimitZoom(std::int32_t wanted, std::int32_t largest_fitting, bool doubled) {
  const std::int32_t floor = doubled ? 2 : 1;
  // The floor lifts the limit, not the wish: with `doubled` and a limit of 1, wanted 4 gives 2 but
  // wanted 1 stays 1.
  const std::int32_t limited = std::min(wanted, std::max(largest_fitting, floor));
  return std::clamp(limited, settings::kMinZoom, settings::kMaxZoom);
}

}  // namespace tamblin::display
