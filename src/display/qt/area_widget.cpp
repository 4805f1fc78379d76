#include "display/qt/area_widget.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "display/anim_area.h"
#include "display/area_events.h"
#include "display/window_image.h"

namespace tamblin::display {

int LogicalPixels(int device, qreal device_pixel_ratio) {
  if (device_pixel_ratio <= 0) return device;
  return static_cast<int>(std::ceil(device / device_pixel_ratio - 1e-9));
}

void AreaWidget::WidgetScreen::Present(const sprite::Surface& source,
                                       const common::RgbQuad* colours, const sprite::Rect& rect,
                                       std::int32_t zoom) {
  widget_->Draw(source, colours, rect, zoom);
  if (live_) widget_->RepaintNow(rect, zoom);
}

AreaWidget::AreaWidget(QWidget* parent, std::int32_t x, std::int32_t y, std::int32_t width,
                       std::int32_t height)
    : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::NoFocus);
  const qreal ratio = devicePixelRatioF();
  move(LogicalPixels(x, ratio), LogicalPixels(y, ratio));
  SetWindowSize(width, height);
}

bool AreaWidget::SetWindowSize(std::int32_t width, std::int32_t height) {
  const qreal ratio = devicePixelRatioF();
  // The image is the window's device pixels, so every block of the zoom is exact whatever the
  // desktop's scale.
  QImage image(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
  if (image.isNull()) return false;
  image.setDevicePixelRatio(ratio);
  image.fill(kUnpainted);
  image_ = std::move(image);
  setFixedSize(LogicalPixels(width, ratio), LogicalPixels(height, ratio));
  return true;
}

void AreaWidget::Draw(const sprite::Surface& source, const common::RgbQuad* colours,
                      const sprite::Rect& rect, std::int32_t zoom) {
  if (image_.isNull()) return;
  CopyRectToWindow(
      source, colours, rect, zoom,
      WindowImage{reinterpret_cast<std::uint32_t*>(image_.bits()), nullptr, image_.width(),
                  image_.height(), static_cast<std::size_t>(image_.bytesPerLine()) / 4, 0xFF},
      colours_);
}

void AreaWidget::RepaintNow(const sprite::Rect& rect, std::int32_t zoom) {
  if (!isVisible()) return;
  const int scale = std::clamp(zoom, 1, kMaxWindowZoom);
  const qreal ratio = image_.devicePixelRatio();
  // Rounded outwards, so a fractional scale never leaves a device pixel unshown.
  const int left = static_cast<int>(std::floor(rect.x * scale / ratio));
  const int top = static_cast<int>(std::floor(rect.y * scale / ratio));
  const int right = LogicalPixels((rect.x + rect.w) * scale, ratio);
  const int bottom = LogicalPixels((rect.y + rect.h) * scale, ratio);
  repainting_ = true;
  repaint(left, top, right - left, bottom - top);
  repainting_ = false;
}

void AreaWidget::paintEvent(QPaintEvent* event) {
  if (!repainting_) {
    // The window system wants the whole area: the engine presents the draw buffer through the
    // paint screen. A screen held by the engine at that moment stays held afterwards.
    Screen* held = anim_area.screen_dc;
    PaintAnimArea(&paint_screen_);
    anim_area.screen_dc = held;
  }
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter.setClipRegion(event->region());
  painter.drawImage(QPointF(0, 0), image_);
}

void AreaWidget::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QWidget::mousePressEvent(event);
    return;
  }
  // The engine counts in window pixels, which are device pixels here.
  const qreal ratio = image_.devicePixelRatio();
  const QPointF at = event->position() * ratio;
  ClickAnimArea(static_cast<std::int32_t>(std::floor(at.x())),
                static_cast<std::int32_t>(std::floor(at.y())));
}

}  // namespace tamblin::display
