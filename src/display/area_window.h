#pragma once

#include <cstdint>
#include <memory>

#include "common/installed.h"
#include "display/screen.h"

namespace tamblin::display {

// The animation-area child window of the main window. It lives from InitAnimArea to
// CloseAnimArea; destroying the object destroys the window.
class AreaWindow {
 public:
  virtual ~AreaWindow() = default;
  // Makes the window visible and lets it paint itself.
  virtual void Show() = 0;
  // The window's screen for a run of Present calls, or null when the window cannot give one.
  virtual Screen* GetScreen() = 0;
  // Hands back a screen that GetScreen gave.
  virtual void ReleaseScreen(Screen* screen) = 0;
  // Takes a new outer size in window pixels, for showing the area at `zoom`; what it showed is
  // gone. False when the window cannot be that size, with the old size and pixels kept.
  virtual bool Resize(std::int32_t width, std::int32_t height, std::int32_t zoom) = 0;
};

// Makes the animation-area window at (x, y) in the main window's client area with the given
// outer size in window pixels, for showing the area at `zoom`: a click or a repaint the window
// reports is in its own pixels, which the zoom turns into area pixels. The shell installs the
// factory of its windowing layer as Installed<AreaWindowFactory>; without one no window can be
// made.
class AreaWindowFactory {
 public:
  virtual ~AreaWindowFactory() = default;
  // Null when the window cannot be made.
  virtual std::unique_ptr<AreaWindow> CreateAreaWindow(std::int32_t x, std::int32_t y,
                                                       std::int32_t width, std::int32_t height,
                                                       std::int32_t zoom) = 0;
};

}  // namespace tamblin::display
