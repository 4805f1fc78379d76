#include "playback/qt/area_screen.h"

#include "playback/qt/area_widget.h"

namespace tamblin::playback {

void AreaScreen::Present(const sprite::DrawSurfaces& surfaces, const common::RgbQuad* colours,
                         const sprite::Rect& rect, bool doubled) {
  widget_->Draw(surfaces, colours, rect, doubled);
  if (live_) widget_->RepaintNow(rect, doubled);
}

}  // namespace tamblin::playback
