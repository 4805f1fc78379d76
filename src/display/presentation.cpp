/*
 * Copies parts of the draw buffer to the window through `screen_dc`, a screen borrowed for a run
 * of copies. Whether that pointer is null decides if a function borrows, copies or does nothing.
 */
#include "display/presentation.h"

#include "common/message_box.h"
#include "sprite/surface_clip.h"

namespace tamblin::display {

void PresentRect(AnimArea& area, std::int32_t zoom, std::int32_t x, std::int32_t y, std::int32_t w,
                 std::int32_t h) {
  if (area.screen_dc == nullptr) return;
  const sprite::SurfaceClip clip = sprite::ClipToSurface(x, y, w, h, area.width, area.height);
  if (!clip.visible) return;
  area.screen_dc->Present(AnimAreaSurfaces(area).draw, area.colours,
                          {clip.x, clip.y, clip.w, clip.h}, zoom);
}

void GetScreenDC(AnimArea& area) {
  // A screen already held is kept, so repeated calls borrow only once.
  if (area.screen_dc != nullptr) return;
  if (area.window != nullptr) area.screen_dc = area.window->GetScreen();
  if (area.screen_dc == nullptr) common::ErrorBox("GetScreenDC");
}

void ReleaseScreenDC(AnimArea& area) {
  if (area.screen_dc == nullptr) return;
  if (area.window != nullptr) area.window->ReleaseScreen(area.screen_dc);
  area.screen_dc = nullptr;
}

bool SetAreaZoom(AnimArea& area, std::int32_t zoom) {
  // PresentWholeArea refuses while a screen is held; testing first avoids resizing the window and
  // then leaving it blank.
  if (area.window == nullptr || area.screen_dc != nullptr) return false;
  if (!area.window->Resize(area.width * zoom, area.height * zoom, zoom)) return false;
  // The resized window holds nothing yet: the whole draw buffer goes to it at once.
  return PresentWholeArea(area, zoom);
}

bool PresentWholeArea(AnimArea& area, std::int32_t zoom) {
  if (area.window == nullptr || area.screen_dc != nullptr) return false;
  // Taken without GetScreenDC, so a refused screen shows no error box: the next two calls do
  // nothing and the result is still true.
  area.screen_dc = area.window->GetScreen();
  PresentRect(area, zoom, 0, 0, area.width, area.height);
  ReleaseScreenDC(area);
  return true;
}

}  // namespace tamblin::display
