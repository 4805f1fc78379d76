#pragma once

#include <QPointer>
#include <QWidget>

#include "engine/input_state.h"

namespace tamblin::engine {

// The left button as the application last saw it, and whether the playback window named with
// SetMainWindow is minimised (no window: not minimised).
class QtInputState : public InputState {
 public:
  void SetMainWindow(QWidget* window) { main_window_ = window; }

  bool LeftButtonDown() override;
  bool MainWindowMinimised() override;

 private:
  QPointer<QWidget> main_window_;
};

}  // namespace tamblin::engine
