// The baseline blend row: SSE2 on x86-64, the pixel loop elsewhere.
#include "sprite/blend_row.h"

#include <cstring>

#include "sprite/alpha_blend.h"

namespace tamblin::sprite {

void BlendRowBaseline(const std::uint32_t* __restrict source, std::uint32_t* __restrict target,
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

}  // namespace tamblin::sprite
