#include "sprite/block_copy.h"

#include <cstddef>
#include <cstring>

#include "sprite/short_copy.h"
#include "sprite/surface_clip.h"

namespace tamblin::sprite {

void BlockCopy(const DrawSurfaces& surfaces, std::int32_t x, std::int32_t y, std::int32_t w,
               std::int32_t h) {
  const Surface& from = surfaces.clean;
  const Surface& to = surfaces.draw;
  if (to.pixels == nullptr || from.pixels == nullptr) return;
  if (to.pixels == from.pixels) return;
  const SurfaceClip clip = ClipToSurface(x, y, w, h, from.width, from.height);
  if (!clip.visible) return;

  // Device row y lies in memory row y on top-down surfaces and in row height - 1 - y on
  // bottom-up ones; walk the memory rows in the matching direction.
  const bool bottom_up = from.orientation > 0;
  const std::int32_t first_row = bottom_up ? from.height - 1 - clip.y : clip.y;
  const std::ptrdiff_t step =
      bottom_up ? -static_cast<std::ptrdiff_t>(from.bytes_per_row) : from.bytes_per_row;
  const std::int32_t pixel_bytes = BytesPerPixel(from.format);
  const std::ptrdiff_t offset = static_cast<std::ptrdiff_t>(first_row) * from.bytes_per_row +
                                static_cast<std::ptrdiff_t>(clip.x) * pixel_bytes;
  const std::uint8_t* src = from.pixels + offset;
  std::uint8_t* dst = to.pixels + offset;
  const std::size_t bytes =
      static_cast<std::size_t>(clip.w) * static_cast<std::size_t>(pixel_bytes);
  for (std::int32_t row = 0; row < clip.h; ++row) {
    CopyShort(dst, src, bytes);
    if (row + 1 == clip.h) break;
    src += step;
    dst += step;
  }
}

}  // namespace tamblin::sprite
