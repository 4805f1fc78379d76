#include "playback/presentation.h"

#include "common/message_box.h"
#include "playback/anim_area.h"

namespace tamblin::playback {

void PresentRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
  if (anim_area.screen_dc == nullptr) return;
  // Clipped in 64 bits: positions wrap through the whole 32-bit range and x + w must not.
  std::int64_t left = x;
  std::int64_t top = y;
  std::int64_t width = w;
  std::int64_t height = h;
  if (left < 0) {
    width += left;
    left = 0;
  }
  if (top < 0) {
    height += top;
    top = 0;
  }
  if (left + width > anim_area.width) width = anim_area.width - left;
  if (top + height > anim_area.height) height = anim_area.height - top;
  if (width <= 0 || height <= 0) return;
  const sprite::Rect clipped{static_cast<std::int32_t>(left), static_cast<std::int32_t>(top),
                             static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)};
  anim_area.screen_dc->Present(AnimAreaSurfaces(), anim_area.colours, clipped,
                               anim_area.zoom);
}

void GetScreenDC() {
  if (anim_area.screen_dc != nullptr) return;
  if (anim_area.window != nullptr) anim_area.screen_dc = anim_area.window->GetScreen();
  if (anim_area.screen_dc == nullptr) common::ErrorBox("GetScreenDC");
}

void ReleaseScreenDC() {
  if (anim_area.screen_dc == nullptr) return;
  if (anim_area.window != nullptr) anim_area.window->ReleaseScreen(anim_area.screen_dc);
  anim_area.screen_dc = nullptr;
}

}  // namespace tamblin::playback
