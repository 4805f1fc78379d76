#include "display/qt/area_widget.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "display/area_events.h"
#include "display/pixel_grid.h"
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

AreaWidget::AreaWidget(QWidget* parent, settings::PlayState& state, AnimArea& area, std::int32_t x,
                       std::int32_t y, std::int32_t width, std::int32_t height, std::int32_t zoom)
    : QWidget(parent), state_(state), area_(area) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::NoFocus);
  const qreal ratio = devicePixelRatioF();
  move(LogicalPixels(x, ratio), LogicalPixels(y, ratio));
  SetWindowSize(width, height, zoom);
}

bool AreaWidget::SetWindowSize(std::int32_t width, std::int32_t height, std::int32_t zoom) {
  const qreal ratio = devicePixelRatioF();
  // The image is the window's device pixels, so every block of the zoom is exact whatever the
  // desktop's scale.
  QImage image(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
  if (image.isNull()) return false;
  image.setDevicePixelRatio(ratio);
  image.fill(kUnpainted);
  image_ = std::move(image);
  zoom_ = zoom;
  setFixedSize(LogicalPixels(width, ratio), LogicalPixels(height, ratio));
  return true;
}

void AreaWidget::Draw(const sprite::Surface& source, const common::RgbQuad* colours,
                      const sprite::Rect& rect, std::int32_t zoom) {
  if (image_.isNull()) return;
  const WindowImage image{reinterpret_cast<std::uint32_t*>(image_.bits()), nullptr,
                         image_.width(), image_.height(),
                         static_cast<std::size_t>(image_.bytesPerLine()) / 4, 0xFF};
  CopyRectToWindow(source, colours, rect, zoom, image, colours_);
  // The grid lies on the window's pixels only: the draw buffer, and so every export, never
  // holds it.
  if (state_.grid_shown != 0) DrawPixelGrid(image, rect, zoom);
}

void AreaWidget::RepaintNow(const sprite::Rect& rect, std::int32_t zoom) {
  if (!isVisible()) return;
  const qreal ratio = image_.devicePixelRatio();
  // Rounded outwards, so a fractional zoom never leaves a device pixel unshown.
  const int left = static_cast<int>(std::floor(rect.x * zoom / ratio));
  const int top = static_cast<int>(std::floor(rect.y * zoom / ratio));
  const int right = LogicalPixels((rect.x + rect.w) * zoom, ratio);
  const int bottom = LogicalPixels((rect.y + rect.h) * zoom, ratio);
  repainting_ = true;
  repaint(left, top, right - left, bottom - top);
  repainting_ = false;
}

void AreaWidget::paintEvent(QPaintEvent* event) {
  if (!repainting_) {
    // The window system wants the whole area: the engine presents the draw buffer through the
    // paint screen. A screen held by the engine at that moment stays held afterwards.
    Screen* held = area_.screen_dc;
    PaintAnimArea(area_, zoom_, &paint_screen_);
    area_.screen_dc = held;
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
  ClickAnimArea(state_, static_cast<std::int32_t>(std::floor(at.x())),
                static_cast<std::int32_t>(std::floor(at.y())), zoom_);
}

}  // namespace tamblin::display
