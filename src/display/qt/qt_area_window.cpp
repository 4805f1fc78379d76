#include "display/qt/qt_area_window.h"

namespace tamblin::display {

QtAreaWindow::~QtAreaWindow() { delete widget_.data(); }

void QtAreaWindow::Show() {
  if (widget_ == nullptr) return;
  widget_->show();
  // Paints at once when the playback window is already on screen, otherwise when it appears.
  if (widget_->isVisible()) widget_->repaint();
}

Screen* QtAreaWindow::GetScreen() {
  if (widget_ == nullptr) return nullptr;
  return widget_->live_screen();
}

bool QtAreaWindow::Resize(std::int32_t width, std::int32_t height, std::int32_t zoom) {
  if (widget_ == nullptr || width <= 0 || height <= 0 || width > QWIDGETSIZE_MAX ||
      height > QWIDGETSIZE_MAX) {
    return false;
  }
  return widget_->SetWindowSize(width, height, zoom);
}

std::unique_ptr<AreaWindow> QtAreaWindowFactory::CreateAreaWindow(std::int32_t x, std::int32_t y,
                                                                  std::int32_t width,
                                                                  std::int32_t height,
                                                                  std::int32_t zoom) {
  // Sizes the platform cannot make a window of.
  if (parent_ == nullptr || state_ == nullptr || area_ == nullptr || width <= 0 || height <= 0 ||
      width > QWIDGETSIZE_MAX || height > QWIDGETSIZE_MAX) {
    return nullptr;
  }
  auto* widget = new AreaWidget(parent_, *state_, *area_, x, y, width, height, zoom);
  // No room for the window's pixels: the window cannot be made.
  if (widget->image().isNull()) {
    delete widget;
    return nullptr;
  }
  return std::make_unique<QtAreaWindow>(widget);
}

}  // namespace tamblin::display
