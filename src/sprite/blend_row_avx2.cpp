// The blend row built for AVX2: eight pixels a step. Every function here has internal linkage
// and the target attribute, so nothing built for AVX2 can stand in for a baseline routine at link
// time; the processor is asked before this row is chosen (blend_row_isa.cpp).
#include <cstdint>

#include "sprite/alpha_blend.h"
#include "sprite/blend_row.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define TAMBLIN_BLEND_AVX2 1
#endif

namespace tamblin::sprite {

#if defined(TAMBLIN_BLEND_AVX2)

namespace {

#define TAMBLIN_AVX2 __attribute__((target("avx2")))

// x / 255 for 16-bit lanes x = channel x alpha (at most 255 x 255): (x * 0x8081) >> 23 is the
// exact quotient for every x below 65536, in one high multiply and one shift.
TAMBLIN_AVX2 inline __m256i Scaled(__m256i channels, __m256i alpha) {
  const __m256i x = _mm256_mullo_epi16(channels, alpha);
  return _mm256_srli_epi16(_mm256_mulhi_epu16(x, _mm256_set1_epi16(static_cast<short>(0x8081))), 7);
}

// BlendOver of eight pixels over eight, exactly, as BlendOverVector does it for four: |S - B|
// times a over 255, added to B or taken from it.
TAMBLIN_AVX2 inline __m256i BlendOver8(__m256i s, __m256i b) {
  const __m256i zero = _mm256_setzero_si256();
  // Each pixel's alpha byte into the four 16-bit lanes of its channels, for the two pixels that
  // unpack to the low and to the high half of each 128-bit lane.
  const __m256i low_alpha =
      _mm256_setr_epi8(3, -1, 3, -1, 3, -1, 3, -1, 7, -1, 7, -1, 7, -1, 7, -1, 3, -1, 3, -1, 3, -1,
                       3, -1, 7, -1, 7, -1, 7, -1, 7, -1);
  const __m256i high_alpha =
      _mm256_setr_epi8(11, -1, 11, -1, 11, -1, 11, -1, 15, -1, 15, -1, 15, -1, 15, -1, 11, -1, 11,
                       -1, 11, -1, 11, -1, 15, -1, 15, -1, 15, -1, 15, -1);
  const __m256i below = _mm256_subs_epu8(b, s);
  const __m256i magnitude = _mm256_or_si256(_mm256_subs_epu8(s, b), below);
  const __m256i low =
      Scaled(_mm256_unpacklo_epi8(magnitude, zero), _mm256_shuffle_epi8(s, low_alpha));
  const __m256i high =
      Scaled(_mm256_unpackhi_epi8(magnitude, zero), _mm256_shuffle_epi8(s, high_alpha));
  // The quotient is at most |S - B|, so neither the sum nor the difference wraps.
  const __m256i q = _mm256_packus_epi16(low, high);
  const __m256i up = _mm256_cmpeq_epi8(below, zero);  // S >= B
  const __m256i out = _mm256_blendv_epi8(_mm256_sub_epi8(b, q), _mm256_add_epi8(b, q), up);
  return _mm256_and_si256(out, _mm256_set1_epi32(static_cast<int>(kRgbMask)));
}

TAMBLIN_AVX2 void Row(const std::uint32_t* __restrict source, std::uint32_t* __restrict target,
                      std::int32_t count) {
  const __m256i alpha_bits = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  const __m256i rgb_bits = _mm256_set1_epi32(static_cast<int>(kRgbMask));
  std::int32_t i = 0;
  // Eight pixels of one kind, wholly transparent or wholly opaque, are told apart by one test of
  // their alpha bits each; the opaque ones are stored without reading the target.
  for (; i + 8 <= count; i += 8) {
    const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + i));
    if (_mm256_testz_si256(s, alpha_bits)) continue;
    auto* at = reinterpret_cast<__m256i*>(target + i);
    if (_mm256_testc_si256(s, alpha_bits)) {
      _mm256_storeu_si256(at, _mm256_and_si256(s, rgb_bits));
      continue;
    }
    _mm256_storeu_si256(at, BlendOver8(s, _mm256_loadu_si256(at)));
  }
  if (i < count) BlendRowBaseline(source + i, target + i, count - i);
}

#undef TAMBLIN_AVX2

}  // namespace

BlendRowFunction BlendRowAvx2() { return Row; }

#else

BlendRowFunction BlendRowAvx2() { return nullptr; }

#endif

}  // namespace tamblin::sprite
