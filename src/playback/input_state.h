#pragma once

namespace tamblin::playback {

// What the tick asks of the main window: is the left mouse button held, and is the window
// minimised. The shell installs its window's answers; without one, the button is up and the
// window shown.
class InputState {
 public:
  virtual ~InputState() = default;
  virtual bool LeftButtonDown() = 0;
  virtual bool MainWindowMinimised() = 0;
};

// Installs the state the tick reads from now on (null: button up, not minimised). Returns the
// one installed before.
InputState* InstallInputState(InputState* state);
InputState* CurrentInputState();

}  // namespace tamblin::playback
