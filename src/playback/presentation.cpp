/*
 * Puts rectangles of the draw buffer on a screen borrowed from the area's window. GetScreenDC must
 * come first and ReleaseScreenDC ends the loan; outside that span PresentRect does nothing.
 */
#include "playback/presentation.h"

#include "common/message_box.h"
#include "playback/anim_area.h"
#include "sprite/surface_clip.h"

namespace tamblin::playback {

void PresentRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
  if (anim_area.screen_dc == nullptr) return;
  const sprite::SurfaceClip clip =
      sprite::ClipToSurface(x, y, w, h, anim_area.width, anim_area.height);
  if (!clip.visible) return;
  anim_area.screen_dc->Present(AnimAreaSurfaces(), anim_area.colours,
                               {clip.x, clip.y, clip.w, clip.h}, anim_area.zoom);
}

void GetScreenDC() {
  if (anim_area.screen_dc != nullptr) return;
  // Without a window the pointer stays null, so the message below covers both a missing window and
  // one that gives no screen.
  if (anim_area.window != nullptr) anim_area.screen_dc = anim_area.window->GetScreen();
  if (anim_area.screen_dc == nullptr) common::ErrorBox("GetScreenDC");
}

void ReleaseScreenDC() {
  if (anim_area.screen_dc == nullptr) return;
  if (anim_area.window != nullptr) anim_area.window->ReleaseScreen(anim_area.screen_dc);
  // Cleared even when the window is already gone, so that PresentRect can't use a stale screen.
  anim_area.screen_dc = nullptr;
}

}  // namespace tamblin::playback
