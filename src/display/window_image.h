#pragma once

#include <cstddef>
#include <cstdint>

#include "common/bitmap_info.h"
#include "settings/play_state.h"
#include "sprite/rectangles.h"
#include "sprite/surface.h"

namespace tamblin::display {

// The colour table turned into window pixels, kept by each screen: the table is fixed for a
// whole playback, so it is converted again only when it differs from the one converted last.
struct WindowColours {
  common::RgbQuad source[256];
  std::uint32_t pixel[256];
  std::uint32_t alpha = 0;
  bool valid = false;
};

// An image of the window, top row first, `stride` pixels from one row to the next. Either
// plane may be absent (null).
struct WindowImage {
  std::uint32_t* rgb;     // each pixel's colour, 0xAARRGGBB
  std::uint8_t* indices;  // each pixel's colour index
  std::int32_t width;
  std::int32_t height;
  std::size_t stride;
  std::uint32_t alpha;  // top byte of every colour written
};

// Copies a rectangle of the surface `source` (area pixels, already clipped to it) into the
// window image: 8-bit indices through the colour table, true colour as it stands (no index
// plane is written for it); each pixel an exact zoom x zoom block (zoom
// settings::kMinZoom to kMaxZoom, the range its row routines are made for; anything else counts
// as the nearer end). What falls outside the image's width x height is
// not drawn. Both screens (memory and Qt) show rectangles through this.
void CopyRectToWindow(const sprite::Surface& source, const common::RgbQuad* colours,
                      const sprite::Rect& rect, std::int32_t zoom, const WindowImage& image,
                      WindowColours& converted);

}  // namespace tamblin::display
