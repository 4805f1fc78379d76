#pragma once

#include <QImage>
#include <QWidget>
#include <cstdint>

#include "common/bitmap_info.h"
#include "display/anim_area.h"
#include "display/screen.h"
#include "display/window_image.h"
#include "settings/play_state.h"
#include "sprite/rectangles.h"
#include "sprite/surface.h"

namespace tamblin::display {

// The animation-area window: a child of the playback window whose pixels are kept in an image
// of exactly its size in device pixels, light grey until something is drawn. Rectangles of the
// draw buffer are converted into the image through the surfaces' colour table (each pixel an
// exact zoom x zoom block, never smoothed) and shown at once; a paint request from the
// window system shows the whole draw buffer of `area`. A left-button press places the sprite of
// `state`.
class AreaWidget : public QWidget {
 public:
  static constexpr QRgb kUnpainted = 0xFFC0C0C0;

  // (x, y) and the size are in device pixels of the parent's client area.
  AreaWidget(QWidget* parent, settings::PlayState& state, AnimArea& area, std::int32_t x,
             std::int32_t y, std::int32_t width, std::int32_t height, std::int32_t zoom);

  // A new size in device pixels for showing the area at `zoom`, with a new image of light grey;
  // false when there is no room for the image, with the old one kept.
  bool SetWindowSize(std::int32_t width, std::int32_t height, std::int32_t zoom);
  // Converts `rect` (surface pixels, already clipped to the surfaces) into the image.
  void Draw(const sprite::Surface& source, const common::RgbQuad* colours, const sprite::Rect& rect,
            std::int32_t zoom);
  // Puts the image's part under `rect` on the window before returning.
  void RepaintNow(const sprite::Rect& rect, std::int32_t zoom);

  Screen* live_screen() { return &live_screen_; }
  // The window's pixels as last drawn, device pixels, QImage::Format_RGB32.
  const QImage& image() const { return image_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  // The widget's drawing side. The live screen puts every rectangle on the window at once; the
  // paint screen only fills the image, for the paint event that is drawing it.
  class WidgetScreen : public Screen {
   public:
    WidgetScreen(AreaWidget* widget, bool live) : widget_(widget), live_(live) {}
    void Present(const sprite::Surface& source, const common::RgbQuad* colours,
                 const sprite::Rect& rect, std::int32_t zoom) override;

   private:
    AreaWidget* widget_;
    bool live_;
  };

  settings::PlayState& state_;
  AnimArea& area_;
  std::int32_t zoom_ = 1;  // what a window pixel is worth: the area's pixels are zoom_ x zoom_
  QImage image_;
  WindowColours colours_;
  WidgetScreen live_screen_{this, true};
  WidgetScreen paint_screen_{this, false};
  bool repainting_ = false;  // inside RepaintNow: the image is already up to date
};

// Logical widget pixels that cover `device` device pixels at the given scale.
int LogicalPixels(int device, qreal device_pixel_ratio);

}  // namespace tamblin::display
