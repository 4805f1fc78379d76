#include "display/area_events.h"

#include <algorithm>

#include "display/presentation.h"

namespace tamblin::display {

void PaintAnimArea(AnimArea& area, std::int32_t zoom, Screen* screen) {
  area.screen_dc = screen;
  PresentRect(area, zoom, 0, 0, area.width, area.height);
  area.screen_dc = nullptr;
}

void ClickAnimArea(settings::PlayState& state, std::int32_t x, std::int32_t y, std::int32_t zoom) {
  // The window reports a point as two unsigned 16-bit halves.
  std::int32_t click_x = static_cast<std::uint16_t>(x);
  std::int32_t click_y = static_cast<std::uint16_t>(y);
  // The block a window point falls in is the area pixel shown there.
  // The window's own report: a window that says nothing of its zoom shows the area as it is.
  const std::int32_t scale = std::max(zoom, 1);
  click_x /= scale;
  click_y /= scale;
  state.pos_x = click_x;
  state.pos_y = click_y;
}

}  // namespace tamblin::display
