#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>

#include "display/anim_area.h"
#include "display/area_window.h"
#include "display/qt/area_widget.h"

namespace tamblin::display {

// The animation-area window as an AreaWidget. Destroying it destroys the widget, unless the
// parent took the widget with it already.
class QtAreaWindow : public AreaWindow {
 public:
  explicit QtAreaWindow(AreaWidget* widget) : widget_(widget) {}
  ~QtAreaWindow() override;

  void Show() override;
  Screen* GetScreen() override;
  // The screen holds nothing between Present calls, so there is nothing to hand back.
  void ReleaseScreen(Screen* screen) override {}
  bool Resize(std::int32_t width, std::int32_t height, std::int32_t zoom) override;

  AreaWidget* widget() const { return widget_; }

 private:
  QPointer<AreaWidget> widget_;
};

// Makes the area windows as children of the playback window named with SetParent, showing the
// area and placing the sprite of the records named with it; none while there is no parent.
class QtAreaWindowFactory : public AreaWindowFactory {
 public:
  void SetParent(QWidget* parent, settings::PlayState& state, AnimArea& area) {
    parent_ = parent;
    state_ = &state;
    area_ = &area;
  }

  std::unique_ptr<AreaWindow> CreateAreaWindow(std::int32_t x, std::int32_t y, std::int32_t width,
                                               std::int32_t height, std::int32_t zoom) override;

 private:
  QPointer<QWidget> parent_;
  settings::PlayState* state_ = nullptr;
  AnimArea* area_ = nullptr;
};

}  // namespace tamblin::display
