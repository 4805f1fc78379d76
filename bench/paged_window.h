#pragma once

// The animation-area window of the timed cases: its screen image lies in page-aligned storage
// and it shows rectangles as the desktop program's window does (colours only, through
// CopyRectToWindow). It keeps the rectangles that reached it only while asked to, so a timed
// loop records nothing.

#include <cstdint>
#include <memory>
#include <vector>

#include "display/area_window.h"
#include "display/window_image.h"
#include "page_buffer.h"

namespace tamblin::bench {

class PagedScreen : public display::Screen {
 public:
  PagedScreen(std::int32_t width, std::int32_t height);

  void Present(const sprite::Surface& source, const common::RgbQuad* colours,
               const sprite::Rect& rect, std::int32_t zoom) override;

  // Colour at window point (x, y), 0x00RRGGBB.
  std::uint32_t Rgb(std::int32_t x, std::int32_t y) const;

  bool recording = false;
  std::vector<sprite::Rect> presented;  // in window pixels, while recording

 private:
  std::int32_t width_;
  std::int32_t height_;
  PageBuffer<std::uint32_t> rgb_;
  display::WindowColours colours_;
};

class PagedAreaWindow : public display::AreaWindow {
 public:
  PagedAreaWindow(std::int32_t width, std::int32_t height) : screen(width, height) {}

  void Show() override {}
  display::Screen* GetScreen() override { return &screen; }
  void ReleaseScreen(display::Screen*) override {}
  bool Resize(std::int32_t, std::int32_t, std::int32_t) override { return false; }

  PagedScreen screen;
};

class PagedWindowFactory : public display::AreaWindowFactory {
 public:
  std::unique_ptr<display::AreaWindow> CreateAreaWindow(std::int32_t x, std::int32_t y,
                                                        std::int32_t width, std::int32_t height,
                                                        std::int32_t zoom) override;

  PagedAreaWindow* last = nullptr;
};

}  // namespace tamblin::bench
