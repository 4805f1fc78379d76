#pragma once

#include "playback/screen.h"

namespace tamblin::playback {

class AreaWidget;

// The drawing side of an AreaWidget. A live screen puts every rectangle on the window at once;
// the paint screen only fills the widget's image, for the paint event that is drawing it.
class AreaScreen : public Screen {
 public:
  AreaScreen(AreaWidget* widget, bool live) : widget_(widget), live_(live) {}

  void Present(const sprite::DrawSurfaces& surfaces, const common::RgbQuad* colours,
               const sprite::Rect& rect, std::int32_t zoom) override;

 private:
  AreaWidget* widget_;
  bool live_;
};

}  // namespace tamblin::playback
