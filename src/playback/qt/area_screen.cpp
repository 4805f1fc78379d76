/*
 * Draws each rectangle into the widget's image and, on a live screen, then repaints that part;
 * this order lets the repaint show the new pixels.
 */
#include "playback/qt/area_screen.h"

#include "playback/qt/area_widget.h"

namespace tamblin::playback {

void AreaScreen::Present(const sprite::DrawSurfaces& surfaces, const common::RgbQuad* colours,
                         const sprite::Rect& rect, std::int32_t zoom) {
  widget_->Draw(surfaces, colours, rect, zoom);
  if (live_) widget_->RepaintNow(rect, zoom);
}

}  // namespace tamblin::playback
