/*
 * Copies blocks of pixel bytes between two buffers that share one row layout. The surface copy
 * clips its rectangle, turns it into a byte offset and a row width, and hands those to the row
 * copy, which picks a byte loop or CopyShort by width. One step, width + skip, moves both
 * pointers.
 */
#include "sprite/rect_copy.h"

#include <cstddef>
#include <cstring>

#include "sprite/short_copy.h"
#include "sprite/surface_clip.h"

namespace tamblin::sprite {

void CopyRowsBytes(const std::uint8_t* src, std::uint8_t* dst, std::int32_t rows,
                   std::int32_t width, std::int32_t skip) {
  if (rows <= 0 || width <= 0) return;
  for (std::int32_t row = 0; row < rows; ++row) {
    for (std::int32_t i = 0; i < width; ++i) dst[i] = src[i];
    // No step after the last row: it could point beyond the buffers.
    if (row + 1 == rows) break;
    src += width + skip;
    dst += width + skip;
  }
}

void CopyRows(const std::uint8_t* src, std::uint8_t* dst, std::int32_t rows, std::int32_t width,
              std::int32_t skip) {
  if (rows <= 0 || width <= 0) return;
  if (width <= 4) {
    CopyRowsBytes(src, dst, rows, width, skip);
    return;
  }
  const std::size_t bytes = static_cast<std::size_t>(width);
  for (std::int32_t row = 0; row < rows; ++row) {
    CopyShort(dst, src, bytes);
    if (row + 1 == rows) break;
    src += width + skip;
    dst += width + skip;
  }
}

void CopyRectClipped(const Surface& from, const Surface& to, std::int32_t x, std::int32_t y,
                     std::int32_t w, std::int32_t h) {
  // A surface copied onto itself is already what it should be (and the copy must not overlap).
  if (from.pixels == to.pixels) return;
  const SurfaceClip clip = ClipToSurface(x, y, w, h, from.width, from.height);
  if (!clip.visible) return;
  const std::int32_t pixel_bytes = BytesPerPixel(from.format);
  const std::int32_t row_bytes = clip.w * pixel_bytes;
  // One offset serves both surfaces, since they share size, format and row step. The skip is what
  // remains of a row: with 256 bytes a row and 10 pixels of 4 bytes, 40 are copied and 216
  // skipped.
  const std::ptrdiff_t offset = static_cast<std::ptrdiff_t>(clip.y) * from.bytes_per_row +
                                static_cast<std::ptrdiff_t>(clip.x) * pixel_bytes;
  CopyRows(from.pixels + offset, to.pixels + offset, clip.h, row_bytes,
           from.bytes_per_row - row_bytes);
}

}  // namespace tamblin::sprite
