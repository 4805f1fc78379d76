#pragma once

#include "common/installed.h"

namespace tamblin::engine {

// What the tick asks of the main window: is the left mouse button held, and is the window
// minimised. The shell installs its window's answers as Installed<InputState>; without one, the
// button is up and the window shown.
class InputState {
 public:
  virtual ~InputState() = default;
  virtual bool LeftButtonDown() = 0;
  virtual bool MainWindowMinimised() = 0;
};

}  // namespace tamblin::engine
