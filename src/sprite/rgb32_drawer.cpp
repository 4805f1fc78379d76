#include "sprite/rgb32_drawer.h"

#include <cstring>

#include "sprite/alpha_blend.h"
#include "sprite/packed_frame32.h"
#include "sprite/surface_clip.h"

namespace tamblin::sprite {

namespace {

// Rows are at most a window's width; the packed form chains runs, so any width packs.
constexpr std::int32_t kMaxPacked32Width = 1 << 16;

void BlendRow(const std::uint32_t* __restrict source, std::uint32_t* __restrict target,
              std::int32_t count) {
  std::int32_t i = 0;
  // Sprites are mostly wholly opaque or wholly transparent: four pixels of one kind are copied
  // or skipped together, and only the others are blended.
#if defined(__SSE2__)
  const __m128i rgb_mask = _mm_set1_epi32(static_cast<int>(kRgbMask));
  const __m128i zero = _mm_setzero_si128();
  const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  for (; i + 4 <= count; i += 4) {
    __m128i four;
    std::memcpy(&four, source + i, sizeof four);
    const __m128i alpha = _mm_andnot_si128(rgb_mask, four);
    const __m128i clear = _mm_cmpeq_epi32(alpha, zero);
    const __m128i solid = _mm_cmpeq_epi32(alpha, opaque);
    const int clear_bits = _mm_movemask_epi8(clear);
    if (clear_bits == 0xFFFF) continue;
    const int solid_bits = _mm_movemask_epi8(solid);
    if ((clear_bits | solid_bits) == 0xFFFF) {
      // Opaque and transparent pixels only: the opaque ones replace the target's.
      __m128i under;
      std::memcpy(&under, target + i, sizeof under);
      const __m128i out = _mm_or_si128(_mm_and_si128(solid, _mm_and_si128(four, rgb_mask)),
                                       _mm_andnot_si128(solid, under));
      std::memcpy(target + i, &out, sizeof out);
      continue;
    }
    // Exact for alpha 0 and 255 as well.
    BlendOver4(source + i, target + i);
  }
#else
  for (; i + 4 <= count; i += 4) {
    const std::uint32_t all = source[i] & source[i + 1] & source[i + 2] & source[i + 3];
    const std::uint32_t any = source[i] | source[i + 1] | source[i + 2] | source[i + 3];
    if ((any >> 24) == 0) continue;
    if ((all >> 24) == 255) {
      for (int k = 0; k < 4; ++k) target[i + k] = source[i + k] & kRgbMask;
      continue;
    }
    BlendOver4(source + i, target + i);
  }
#endif
  for (; i < count; ++i) {
    const std::uint32_t pixel = source[i];
    const std::uint32_t a = AlphaOf(pixel);
    if (a == 0) continue;
    target[i] = a == 255 ? pixel & kRgbMask : BlendOver(pixel, target[i]);
  }
}

}  // namespace

void Rgb32Drawer::DrawPlain(const std::uint8_t* frame, std::int32_t fw, std::int32_t fh,
                            const Surface& target, std::int32_t x, std::int32_t y) const {
  if (frame == nullptr || target.pixels == nullptr) return;
  const SurfaceClip clip = ClipToSurface(x, y, fw, fh, target.width, target.height);
  if (!clip.visible) return;
  // Frames and surfaces are heap blocks of whole 32-bit words, rows a whole number of words.
  const auto* source = reinterpret_cast<const std::uint32_t*>(frame) +
                       static_cast<std::ptrdiff_t>(clip.cut_top) * fw + clip.cut_left;
  auto* line = target.pixels + static_cast<std::ptrdiff_t>(clip.y) * target.bytes_per_row +
               static_cast<std::ptrdiff_t>(clip.x) * 4;
  for (std::int32_t r = 0; r < clip.h; ++r) {
    BlendRow(source, reinterpret_cast<std::uint32_t*>(line), clip.w);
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
