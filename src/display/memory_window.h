#pragma once

#include <cstdint>
#include <memory>

#include "display/area_window.h"
#include "display/memory_screen.h"

namespace tamblin::display {

// An animation-area window in plain memory: its screen is a MemoryScreen of the window's size.
// The screen it lends can be refused, to exercise the paths where no screen is to be had.
class MemoryAreaWindow : public AreaWindow {
 public:
  MemoryAreaWindow(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                   std::int32_t zoom)
      : x(x), y(y), zoom(zoom), screen(width, height) {}

  void Show() override { shown = true; }
  Screen* GetScreen() override;
  void ReleaseScreen(Screen* released) override;
  bool Resize(std::int32_t width, std::int32_t height, std::int32_t zoom) override;

  std::int32_t x;
  std::int32_t y;
  std::int32_t zoom;  // what the window was last sized for
  MemoryScreen screen;
  bool shown = false;
  bool refuse_screen = false;
  int screens_held = 0;  // GetScreen minus ReleaseScreen
};

// Makes MemoryAreaWindows; `fail` makes every creation fail. The last window made stays
// reachable through `last` while it lives.
class MemoryWindowFactory : public AreaWindowFactory {
 public:
  std::unique_ptr<AreaWindow> CreateAreaWindow(std::int32_t x, std::int32_t y, std::int32_t width,
                                               std::int32_t height, std::int32_t zoom) override;

  bool fail = false;
  int created = 0;
  MemoryAreaWindow* last = nullptr;
};

}  // namespace tamblin::display
