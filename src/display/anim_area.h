#pragma once

#include <cstdint>

#include "common/bitmap_info.h"
#include "display/area_window.h"
#include "display/screen.h"
#include "sprite/draw_surfaces.h"

namespace tamblin::display {

// The display surfaces: two pixel buffers of `width` x `height` in `format` (8-bit indices shown
// through the colour table, or 0x00RRGGBB true colour; rows in the order `orientation` gives),
// their colour table, and the animation-area window they are shown in.
// The program has one, which the run cycle owns and hands to every step; a reload makes another
// apart from it. All of it is zero when no surfaces exist.
struct AnimArea {
  std::int16_t width;  // a multiple of 4; also the length of a row in pixels
  std::int16_t height;
  std::int32_t size;  // width x height x bytes per pixel: bytes in each buffer
  std::uint8_t* draw_bits;
  std::uint8_t* clean_bits;  // null without a clean-background buffer
  common::RgbQuad colours[256];
  AreaWindow* window;        // owned; null when no window was made
  Screen* screen_dc;         // the window's screen while one is held
  std::int32_t orientation;  // the buffers' row order, as they were made
  sprite::PixelFormat format;
};

// Largest surface we make, in bytes; anything larger is refused as the platform refuses a
// bitmap it cannot hold. As large as the largest picture a reader accepts.
inline constexpr std::int64_t kMaxSurfaceBytes = std::int64_t{256} << 20;

// Makes the surfaces of `area` (both buffers when `second_buffer` is set) in the row order
// `orientation` gives, the colour table (the halftone colours when `source_colours` is null;
// otherwise the source colours, with the static colours at 0..9 and 246..255 when
// `copy_system_colours` is set) and the window, at (x, y) and `zoom` (1 to 8) times the size.
// The width is rounded up to a multiple of 4. A failure has shown its error box and leaves what
// was made for CloseAnimArea. The buffers are of `format`.
std::int32_t InitAnimArea(AnimArea& area, std::int16_t x, std::int16_t y, std::int16_t width,
                          std::int16_t height, std::int32_t second_buffer,
                          const common::RgbQuad* source_colours, std::int32_t copy_system_colours,
                          std::int32_t zoom,
                          sprite::PixelFormat format = sprite::PixelFormat::kIndexed8);

// The surfaces part of InitAnimArea, into `area` and with no window: the buffers (both when
// `second_buffer` is set), in `row_order`, and the colour table, the width rounded up to a
// multiple of 4. It touches nothing program-wide, so a reload makes its surfaces with it on a
// thread of its own. A failure has shown its error box and leaves what was made for
// FreeAreaSurfaces.
std::int32_t MakeAreaSurfaces(AnimArea& area, std::int16_t width, std::int16_t height,
                              std::int32_t second_buffer, const common::RgbQuad* source_colours,
                              std::int32_t copy_system_colours, std::int32_t row_order,
                              sprite::PixelFormat format = sprite::PixelFormat::kIndexed8);

// Releases the two buffers of `area`, and nothing else of it.
void FreeAreaSurfaces(AnimArea& area);

// Releases the surfaces, the held screen and the window, and zeroes the record; nothing when no
// draw buffer is held.
void CloseAnimArea(AnimArea& area);

// The surfaces as the blitters see them.
sprite::DrawSurfaces AnimAreaSurfaces(const AnimArea& area);

// Test support: the next `successes` surface buffers are made, every later one is refused as
// if the platform had no room. A negative value switches the failure off again.
void FailSurfacesAfter(long successes);

}  // namespace tamblin::display
