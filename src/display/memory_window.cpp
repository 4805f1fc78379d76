/*
 * Provides area windows held in memory. The factory creates them, GetScreen and ReleaseScreen lend
 * out the one screen and keep count of the loans, and Resize replaces its contents.
 */
#include "display/memory_window.h"

#include <new>

namespace tamblin::display {

Screen* MemoryAreaWindow::GetScreen() {
  if (refuse_screen) return nullptr;
  ++screens_held;
  return &screen;
}

void MemoryAreaWindow::ReleaseScreen(Screen* released) {
  // A pointer to another screen, or null, leaves the count unchanged.
  if (released == &screen) --screens_held;
}

bool MemoryAreaWindow::Resize(std::int32_t width, std::int32_t height, std::int32_t new_zoom) {
  if (width <= 0 || height <= 0) return false;
  // A fresh MemoryScreen starts with `keep_indices` on, so the setting is carried across.
  const bool keep_indices = screen.keep_indices;
  try {
    // The new screen is built before the assignment, so a failed allocation leaves the old pixels
    // and zoom.
    screen = MemoryScreen(width, height);
  } catch (const std::bad_alloc&) {
    return false;
  }
  screen.keep_indices = keep_indices;
  zoom = new_zoom;
  return true;
}

std::unique_ptr<AreaWindow> MemoryWindowFactory::CreateAreaWindow(std::int32_t x, std::int32_t y,
                                                                  std::int32_t width,
                                                                  std::int32_t height,
                                                                  std::int32_t zoom) {
  if (fail) return nullptr;
  std::unique_ptr<MemoryAreaWindow> window;
  // No room for the window's pixels: the window cannot be made, as on the desktop.
  try {
    window = std::make_unique<MemoryAreaWindow>(x, y, width, height, zoom);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  ++created;
  // Noted before ownership passes to the caller; this pointer owns nothing.
  last = window.get();
  return window;
}

}  // namespace tamblin::display
