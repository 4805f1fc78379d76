/*
 * Makes and releases the pixel buffers, colour table and window through which an animation is
 * drawn and shown. InitAnimArea closes an area that still holds a draw buffer, has
 * MakeAreaSurfaces make the new buffers, then asks the installed factory for a window scaled by
 * the zoom. A step that fails leaves the earlier ones in the record, and CloseAnimArea takes a
 * held draw buffer as the sign that there is something to release.
 */
#include "display/anim_area.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

#include "common/failure_countdown.h"
#include "common/message_box.h"
#include "display/area_colours.h"
#include "display/orientation.h"

namespace tamblin::display {

namespace {

// Consulted only after the size checks, so a size refused there does not use up one of the counted
// successes.
common::FailureCountdown surfaces;

// One zeroed surface buffer, or null when the platform would refuse the bitmap: a side that is
// not positive, a size beyond what we make, or no memory.
std::uint8_t* MakeSurface(std::int16_t width, std::int16_t height, sprite::PixelFormat format) {
  if (width <= 0 || height <= 0) return nullptr;
  // Widened before multiplying: 32764 x 32767 pixels of 4 bytes are about 4.29 billion bytes, too
  // many for a signed 32-bit product.
  const std::int64_t bytes = std::int64_t{width} * height * sprite::BytesPerPixel(format);
  if (bytes > kMaxSurfaceBytes) return nullptr;
  if (!surfaces.Allow()) return nullptr;
  // nothrow turns exhausted memory into null, and the trailing parentheses zero the buffer.
  return new (std::nothrow) std::uint8_t[static_cast<std::size_t>(bytes)]();
}

}  // namespace

std::int32_t MakeAreaSurfaces(AnimArea& area, std::int16_t width, std::int16_t height,
                              std::int32_t second_buffer, const common::RgbQuad* source_colours,
                              std::int32_t copy_system_colours, std::int32_t row_order,
                              sprite::PixelFormat format) {
  // Rows are a multiple of 4 bytes long; a width that no longer fits 16 bits turns negative
  // here and is refused with the draw buffer below.
  const std::int32_t rounded = (std::int32_t{width} + 3) & ~std::int32_t{3};
  // A width of 101 becomes 104, while 32765 rounds to 32768 and ends up as -32768.
  area.width = static_cast<std::int16_t>(rounded);
  area.height = height;
  area.format = format;
  // Within 32 bits whenever the buffers can be made (kMaxSurfaceBytes); a refused size is never
  // used.
  area.size = static_cast<std::int32_t>(std::min<std::int64_t>(
      std::int64_t{area.width} * area.height * sprite::BytesPerPixel(format), INT32_MAX));
  area.orientation = row_order;

  FillAreaColours(source_colours, copy_system_colours, area.colours);

  area.draw_bits = MakeSurface(area.width, area.height, format);
  if (area.draw_bits == nullptr) {
    common::ErrorBox("InitAnimArea-BackBuf1");
    return 0;
  }
  // Without a second buffer clean_bits is not written, so it is null only when the area came in
  // with it null.
  if (second_buffer != 0) {
    area.clean_bits = MakeSurface(area.width, area.height, format);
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

std::int32_t InitAnimArea(AnimArea& area, std::int16_t x, std::int16_t y, std::int16_t width,
                          std::int16_t height, std::int32_t second_buffer,
                          const common::RgbQuad* source_colours, std::int32_t copy_system_colours,
                          std::int32_t zoom, sprite::PixelFormat format) {
  // This is the program-wide row order, not a parameter; zero refuses the call without an error
  // box and before the area is touched.
  if (orientation == 0) return 0;
  if (area.draw_bits != nullptr) CloseAnimArea(area);
  if (MakeAreaSurfaces(area, width, height, second_buffer, source_colours, copy_system_colours,
                       orientation, format) == 0) {
    return 0;
  }

  // The window follows the rounded width: 101 pixels at zoom 2 give 208, not 202.
  const std::int32_t window_width = area.width * zoom;
  const std::int32_t window_height = area.height * zoom;
  AreaWindowFactory* factory = common::Installed<AreaWindowFactory>::Current();
  std::unique_ptr<AreaWindow> window;
  if (factory != nullptr)
    window = factory->CreateAreaWindow(x, y, window_width, window_height, zoom);
  if (window == nullptr) {
    common::ErrorBox("Animation-Window");
    return 0;
  }
  // From here the record owns the window through a plain pointer, and CloseAnimArea deletes it.
  area.window = window.release();
  area.window->Show();
  area.screen_dc = nullptr;
  return 1;
}

void CloseAnimArea(AnimArea& area) {
  if (area.draw_bits == nullptr) return;
  FreeAreaSurfaces(area);
  if (area.window != nullptr) {
    // The held screen goes back first, since releasing it is a call on the window about to be
    // deleted.
    if (area.screen_dc != nullptr) area.window->ReleaseScreen(area.screen_dc);
    delete area.window;
  }
  // With the pointers zeroed, a repeated close returns at the first check.
  area = AnimArea{};
}

sprite::DrawSurfaces AnimAreaSurfaces(const AnimArea& area) {
  // Both surfaces share one row length, and without a clean buffer the second has a null pointer
  // but full dimensions.
  const std::int32_t row_bytes = area.width * sprite::BytesPerPixel(area.format);
  return {{area.draw_bits, area.width, area.height, row_bytes, area.format, area.orientation},
          {area.clean_bits, area.width, area.height, row_bytes, area.format, area.orientation}};
}

void FailSurfacesAfter(long successes) { surfaces.Set(successes); }

}  // namespace tamblin::display
