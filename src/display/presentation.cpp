#include "display/presentation.h"

#include <algorithm>

#include "common/message_box.h"
#include "display/anim_area.h"
#include "display/window_image.h"
#include "sprite/surface_clip.h"

namespace tamblin::display {

void PresentRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
  if (anim_area.screen_dc == nullptr) return;
  const sprite::SurfaceClip clip =
      sprite::ClipToSurface(x, y, w, h, anim_area.width, anim_area.height);
  if (!clip.visible) return;
  anim_area.screen_dc->Present(AnimAreaSurfaces().draw, anim_area.colours,
                               {clip.x, clip.y, clip.w, clip.h}, anim_area.zoom);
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

bool SetAreaZoom(std::int32_t zoom) {
  zoom = std::clamp(zoom, 1, kMaxWindowZoom);
  if (anim_area.window == nullptr || anim_area.screen_dc != nullptr) return false;
  if (!anim_area.window->Resize(anim_area.width * zoom, anim_area.height * zoom)) return false;
  anim_area.zoom = zoom;
  // The resized window holds nothing yet: the whole draw buffer goes to it at once.
  anim_area.screen_dc = anim_area.window->GetScreen();
  PresentRect(0, 0, anim_area.width, anim_area.height);
  ReleaseScreenDC();
  return true;
}

}  // namespace tamblin::display
