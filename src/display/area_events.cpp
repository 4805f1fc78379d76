#include "display/area_events.h"

#include <algorithm>

#include "display/anim_area.h"
#include "display/presentation.h"
#include "settings/play_state.h"

namespace tamblin::display {

void PaintAnimArea(Screen* screen) {
  anim_area.screen_dc = screen;
  PresentRect(0, 0, anim_area.width, anim_area.height);
  anim_area.screen_dc = nullptr;
}

void ClickAnimArea(std::int32_t x, std::int32_t y) {
  // The window reports a point as two unsigned 16-bit halves.
  std::int32_t click_x = static_cast<std::uint16_t>(x);
  std::int32_t click_y = static_cast<std::uint16_t>(y);
  // The block a window point falls in is the area pixel shown there.
  const std::int32_t zoom = std::max(anim_area.zoom, 1);
  click_x /= zoom;
  click_y /= zoom;
  settings::play_state.pos_x = click_x;
  settings::play_state.pos_y = click_y;
}

}  // namespace tamblin::display
