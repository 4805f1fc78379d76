#include "sprite/block_copy.h"

#include <cstddef>
#include <cstring>

#include "sprite/short_copy.h"
#include "sprite/surface_clip.h"

namespace tamblin::sprite {

void BlockCopy(const DrawSurfaces& surfaces, std::int32_t x, std::int32_t y, std::int32_t w,
               std::int32_t h) {
  if (surfaces.draw_bits == nullptr || surfaces.clean_bits == nullptr) return;
  if (surfaces.draw_bits == surfaces.clean_bits) return;
  const std::int32_t sw = surfaces.width;
  const SurfaceClip clip = ClipToSurface(x, y, w, h, sw, surfaces.height);
  if (!clip.visible) return;

  // Device row y lies in memory row y on top-down surfaces and in row height - 1 - y on
  // bottom-up ones; walk the memory rows in the matching direction.
  const bool bottom_up = surfaces.orientation > 0;
  const std::int32_t first_row = bottom_up ? surfaces.height - 1 - clip.y : clip.y;
  const std::ptrdiff_t step = bottom_up ? -static_cast<std::ptrdiff_t>(sw) : sw;
  const std::ptrdiff_t offset = static_cast<std::ptrdiff_t>(first_row) * sw + clip.x;
  const std::uint8_t* src = surfaces.clean_bits + offset;
  std::uint8_t* dst = surfaces.draw_bits + offset;
  const std::size_t bytes = static_cast<std::size_t>(clip.w);
  for (std::int32_t row = 0; row < clip.h; ++row) {
    CopyShort(dst, src, bytes);
    if (row + 1 == clip.h) break;
    src += step;
    dst += step;
  }
}

}  // namespace tamblin::sprite
