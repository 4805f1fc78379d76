/*
 * Draws 32-bit frames on a surface in either of two forms. A plain frame is clipped here and
 * blended row by row; a packed frame, the bound on its size and the packing itself are passed on
 * to the packed-frame functions. The methods are const and the class has no fields of its own.
 */
#include "sprite/rgb32_drawer.h"

#include "sprite/blend_row.h"
#include "sprite/packed_frame32.h"
#include "sprite/surface_clip.h"

namespace tamblin::sprite {

namespace {

// Rows are at most a window's width; the packed form chains runs, so any width packs.
constexpr std::int32_t kMaxPacked32Width = 1 << 16;

}  // namespace

void Rgb32Drawer::DrawPlain(const std::uint8_t* frame, std::int32_t fw, std::int32_t fh,
                            const Surface& target, std::int32_t x, std::int32_t y) const {
  if (frame == nullptr || target.pixels == nullptr) return;
  const SurfaceClip clip = ClipToSurface(x, y, fw, fh, target.width, target.height);
  if (!clip.visible) return;
  // Frames and surfaces are heap blocks of whole 32-bit words, rows a whole number of words.
  const auto* source = reinterpret_cast<const std::uint32_t*>(frame) +
                       static_cast<std::ptrdiff_t>(clip.cut_top) * fw + clip.cut_left;
  // The source is stepped in 32-bit words, the target in bytes, because bytes_per_row is a byte
  // count. With fw 10, cut_top 2 and cut_left 3 the source starts at word 23.
  auto* line = target.pixels + static_cast<std::ptrdiff_t>(clip.y) * target.bytes_per_row +
               static_cast<std::ptrdiff_t>(clip.x) * 4;
  // Fetched once, so the whole frame goes through the same routine.
  const BlendRowFunction blend_row = CurrentBlendRow();
  for (std::int32_t r = 0; r < clip.h; ++r) {
    blend_row(source, reinterpret_cast<std::uint32_t*>(line), clip.w);
    if (r + 1 == clip.h) break;
    source += fw;
    line += target.bytes_per_row;
  }
}

void Rgb32Drawer::DrawPacked(const std::uint8_t* frame, std::int32_t fw, std::int32_t fh,
                             const Surface& target, std::int32_t x, std::int32_t y) const {
  BlitPacked32Clipped(frame, fw, fh, target, x, y);
}

std::int32_t Rgb32Drawer::MaxPackedWidth() const { return kMaxPacked32Width; }

std::size_t Rgb32Drawer::PackedBound(std::int32_t w, std::int32_t h) const {
  return PackedSizeBound32(w, h);
}

std::size_t Rgb32Drawer::Pack(const std::uint8_t* first_row, std::ptrdiff_t row_step,
                              std::int32_t w, std::int32_t h, std::uint8_t* out) const {
  return PackRows32(first_row, row_step, w, h, out);
}

}  // namespace tamblin::sprite
