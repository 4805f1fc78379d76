#pragma once

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tamblin::sprite {

// Frame pixels of true colour are 0xAARRGGBB with straight (not premultiplied) alpha; surface
// pixels are 0x00RRGGBB.
inline constexpr std::uint32_t kRgbMask = 0x00FFFFFFu;

constexpr std::uint32_t AlphaOf(std::uint32_t argb) { return argb >> 24; }

// One channel of straight alpha over an opaque backdrop: B + (S - B) * a / 255, the division
// truncating toward zero, as pixel-art editors compose a normal layer, so a soft edge shows the
// colours the artist saw. a = 0 leaves B, a = 255 gives S.
constexpr std::uint32_t BlendChannel(std::int32_t s, std::int32_t b, std::int32_t a) {
  return static_cast<std::uint32_t>(b + (s - b) * a / 255);
}

// The frame pixel `argb` over the surface pixel `rgb` (0x00RRGGBB).
constexpr std::uint32_t BlendOver(std::uint32_t argb, std::uint32_t rgb) {
  const auto a = static_cast<std::int32_t>(argb >> 24);
  const auto channel = [&](int shift) {
    return BlendChannel(static_cast<std::int32_t>((argb >> shift) & 0xFFu),
                        static_cast<std::int32_t>((rgb >> shift) & 0xFFu), a)
           << shift;
  };
  return channel(16) | channel(8) | channel(0);
}

#if defined(__SSE2__)
// BlendOver of four pixels in a register over four, exactly: per channel the magnitude |S - B|
// times a (at most 255 x 255, so 16 bits hold it) is divided by 255 as (x * 0x8081) >> 23 (one
// high multiply and one shift), which equals x / 255 for every x below 65536, and is then added
// to B or taken from it, which is the division truncating toward zero on either side. With `kLowTwo` only the first two
// pixels are worked out (the others come back as B), at half the work.
template <bool kLowTwo = false>
inline __m128i BlendOverVector(__m128i s, __m128i b) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i reciprocal = _mm_set1_epi16(static_cast<short>(0x8081));
  const __m128i below = _mm_subs_epu8(b, s);
  const __m128i magnitude = _mm_or_si128(_mm_subs_epu8(s, b), below);
  const auto scaled = [&](__m128i pixels, __m128i channels) {
    // Each pixel's alpha (its fourth 16-bit lane) in all four of its lanes.
    const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(pixels, 0xFF), 0xFF);
    const __m128i x = _mm_mullo_epi16(channels, alpha);
    return _mm_srli_epi16(_mm_mulhi_epu16(x, reciprocal), 7);
  };
  const __m128i low = scaled(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(magnitude, zero));
  const __m128i high =
      kLowTwo ? zero : scaled(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(magnitude, zero));
  const __m128i q = _mm_packus_epi16(low, high);
  const __m128i up = _mm_cmpeq_epi8(below, zero);  // S >= B
  const __m128i out = _mm_or_si128(_mm_and_si128(up, _mm_adds_epu8(b, q)),
                                   _mm_andnot_si128(up, _mm_subs_epu8(b, q)));
  return _mm_and_si128(out, _mm_set1_epi32(static_cast<int>(kRgbMask)));
}
#endif

// BlendOver for the four pixels at `source` over the four at `target`, exactly.
inline void BlendOver4(const std::uint32_t* source, std::uint32_t* target) {
#if defined(__SSE2__)
  __m128i s;
  __m128i b;
  std::memcpy(&s, source, sizeof s);
  std::memcpy(&b, target, sizeof b);
  const __m128i out = BlendOverVector(s, b);
  std::memcpy(target, &out, sizeof out);
#else
  for (int k = 0; k < 4; ++k) target[k] = BlendOver(source[k], target[k]);
#endif
}

// BlendOver4 for four pixels at any byte offsets.
inline void BlendOver4Bytes(const std::uint8_t* source, std::uint8_t* target) {
#if defined(__SSE2__)
  const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source));
  const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(target));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(target), BlendOverVector(s, b));
#else
  std::uint32_t soft[4];
  std::uint32_t under[4];
  std::memcpy(soft, source, sizeof soft);
  std::memcpy(under, target, sizeof under);
  BlendOver4(soft, under);
  std::memcpy(target, under, sizeof under);
#endif
}

// BlendOver for two pixels at any byte offsets, reading and writing those two only.
inline void BlendOver2Bytes(const std::uint8_t* source, std::uint8_t* target) {
#if defined(__SSE2__)
  const __m128i s = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(source));
  const __m128i b = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(target));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(target), BlendOverVector<true>(s, b));
#else
  for (int k = 0; k < 2; ++k) {
    std::uint32_t s;
    std::uint32_t b;
    std::memcpy(&s, source + 4 * k, 4);
    std::memcpy(&b, target + 4 * k, 4);
    b = BlendOver(s, b);
    std::memcpy(target + 4 * k, &b, 4);
  }
#endif
}

}  // namespace tamblin::sprite
