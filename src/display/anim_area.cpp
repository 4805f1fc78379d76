#include "display/anim_area.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "common/failure_countdown.h"
#include "common/message_box.h"
#include "display/area_colours.h"
#include "display/orientation.h"
#include "display/window_image.h"

namespace tamblin::display {

AnimArea anim_area{};

namespace {

common::FailureCountdown surfaces;

// One zeroed surface buffer, or null when the platform would refuse the bitmap: a side that is
// not positive, a size beyond what we make, or no memory.
std::uint8_t* MakeSurface(std::int16_t width, std::int16_t height) {
  if (width <= 0 || height <= 0) return nullptr;
  const std::int64_t bytes = std::int64_t{width} * height;
  if (bytes > kMaxSurfaceBytes) return nullptr;
  if (!surfaces.Allow()) return nullptr;
  return new (std::nothrow) std::uint8_t[static_cast<std::size_t>(bytes)]();
}

}  // namespace

std::int32_t MakeAreaSurfaces(AnimArea& area, std::int16_t width, std::int16_t height,
                              std::int32_t second_buffer, const common::RgbQuad* source_colours,
                              std::int32_t copy_system_colours) {
  // Rows are a multiple of 4 bytes long; a width that no longer fits 16 bits turns negative
  // here and is refused with the draw buffer below.
  const std::int32_t rounded = (std::int32_t{width} + 3) & ~std::int32_t{3};
  area.width = static_cast<std::int16_t>(rounded);
  area.height = height;
  area.size = static_cast<std::int32_t>(std::int64_t{area.width} * area.height);

  FillAreaColours(source_colours, copy_system_colours, area.colours);

  area.draw_bits = MakeSurface(area.width, area.height);
  if (area.draw_bits == nullptr) {
    common::ErrorBox("InitAnimArea-BackBuf1");
    return 0;
  }
  if (second_buffer != 0) {
    area.clean_bits = MakeSurface(area.width, area.height);
    if (area.clean_bits == nullptr) {
      common::ErrorBox("InitAnimArea-BackBuf2");
      return 0;
    }
  }
  return 1;
}

void FreeAreaSurfaces(AnimArea& area) {
  delete[] area.draw_bits;
  delete[] area.clean_bits;
  area.draw_bits = nullptr;
  area.clean_bits = nullptr;
}

std::int32_t InitAnimArea(std::int16_t x, std::int16_t y, std::int16_t width, std::int16_t height,
                          std::int32_t second_buffer, const common::RgbQuad* source_colours,
                          std::int32_t copy_system_colours) {
  if (orientation == 0) return 0;
  if (anim_area.draw_bits != nullptr) {
    // Closing zeroes the record; the caller's zoom was set for this area and stays.
    const std::int32_t zoom = anim_area.zoom;
    CloseAnimArea();
    anim_area.zoom = zoom;
  }
  if (MakeAreaSurfaces(anim_area, width, height, second_buffer, source_colours,
                       copy_system_colours) == 0) {
    return 0;
  }

  const std::int32_t zoom = std::clamp(anim_area.zoom, 1, kMaxWindowZoom);
  const std::int32_t window_width = anim_area.width * zoom;
  const std::int32_t window_height = anim_area.height * zoom;
  AreaWindowFactory* factory = common::Installed<AreaWindowFactory>::Current();
  std::unique_ptr<AreaWindow> window;
  if (factory != nullptr) window = factory->CreateAreaWindow(x, y, window_width, window_height);
  if (window == nullptr) {
    common::ErrorBox("Animation-Window");
    return 0;
  }
  anim_area.window = window.release();
  anim_area.window->Show();
  anim_area.screen_dc = nullptr;
  return 1;
}

void CloseAnimArea() {
  if (anim_area.draw_bits == nullptr) return;
  FreeAreaSurfaces(anim_area);
  if (anim_area.window != nullptr) {
    if (anim_area.screen_dc != nullptr) anim_area.window->ReleaseScreen(anim_area.screen_dc);
    delete anim_area.window;
  }
  anim_area = AnimArea{};
}

sprite::DrawSurfaces AnimAreaSurfaces() {
  return sprite::IndexedSurfaces(anim_area.draw_bits, anim_area.clean_bits, anim_area.width,
                                 anim_area.height, orientation);
}

void FailSurfacesAfter(long successes) { surfaces.Set(successes); }

}  // namespace tamblin::display
