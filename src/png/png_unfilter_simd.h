#pragma once

// The vector unfilterers, written once and built once per instruction set: the file that
// includes this defines TAMBLIN_UNFILTER_LEVEL (2 SSE2, 3 SSSE3, 4 AVX2), TAMBLIN_UNFILTER_TARGET
// (the matching target attribute) and TAMBLIN_UNFILTER_ENTRY (the name of its Kernels
// function). Everything here has internal linkage and carries the target attribute, so no
// routine built for a newer processor can stand in for an older one's at link time.
//
// Where the work goes:
// - Up (and Up into RGBA) is one add per vector.
// - Sub is a prefix sum: within a vector of whole pixels, shifting by one and two pixels and
//   adding gives each pixel the sum of those before it; the last pixel so far, broadcast,
//   carries across, kept as the carry plus each vector's last prefix sum, so that one add is all
//   that runs from one vector to the next.
// - Average and Paeth depend on the reconstructed pixel to the left, so they go one pixel a step,
//   all channels of the pixel at once, with as few instructions as can be between one pixel and
//   the next (each is worked out below); every load of a step is made before its store.
// - Three-byte pixels are spread to four-byte lanes (SSSE3 byte shuffles) where a vector works on
//   several at once. Pixel steps read a whole word where the row has a byte after the pixel and
//   three bytes where it has not; a three-byte row's word store puts a wrong fourth byte where the
//   next pixel's first byte goes, which that pixel's store puts right, and each source word is
//   loaded before the store ahead of it, so an in-place row is read as it was.
// - Filter types and pixel sizes without a routine here go to the reference byte loops.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "png/png_unfilter_kernels.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace tamblin::png::unfilter {

#if defined(__x86_64__)

namespace {

#define TAMBLIN_SIMD __attribute__((target(TAMBLIN_UNFILTER_TARGET)))

TAMBLIN_SIMD inline __m128i Load32(const std::uint8_t* p) {
  std::int32_t value;
  std::memcpy(&value, p, 4);
  return _mm_cvtsi32_si128(value);
}

TAMBLIN_SIMD inline __m128i Load24(const std::uint8_t* p) {
  return _mm_cvtsi32_si128(static_cast<std::int32_t>(
      std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16)));
}

TAMBLIN_SIMD inline void Store32(std::uint8_t* p, __m128i v) {
  const std::int32_t value = _mm_cvtsi128_si32(v);
  std::memcpy(p, &value, 4);
}

TAMBLIN_SIMD inline void Store24(std::uint8_t* p, __m128i v) {
  const auto value = static_cast<std::uint32_t>(_mm_cvtsi128_si32(v));
  p[0] = static_cast<std::uint8_t>(value);
  p[1] = static_cast<std::uint8_t>(value >> 8);
  p[2] = static_cast<std::uint8_t>(value >> 16);
}

TAMBLIN_SIMD inline __m128i Load128(const std::uint8_t* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

TAMBLIN_SIMD inline void Store128(std::uint8_t* p, __m128i v) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}

TAMBLIN_SIMD inline __m128i OpaqueAlpha() {
  return _mm_set1_epi32(static_cast<std::int32_t>(0xFF000000u));
}

// Pixel p of a row of `pixels` source pixels of kIn bytes, as the low bytes of a vector.
template <int kIn>
TAMBLIN_SIMD inline __m128i LoadSource(const std::uint8_t* src, std::size_t p, std::size_t pixels) {
  if (kIn == 4 || p + 1 < pixels) return Load32(src + p * kIn);
  return Load24(src + p * kIn);
}

// Pixel p of the row above, whose pixels are kOut bytes apart.
template <int kOut>
TAMBLIN_SIMD inline __m128i LoadPrior(const std::uint8_t* prior, std::size_t p,
                                      std::size_t pixels) {
  if (kOut == 4 || p + 1 < pixels) return Load32(prior + p * kOut);
  return Load24(prior + p * kOut);
}

// Pixel p reconstructed; three-byte sources stored as four-byte pixels get alpha 255. A
// three-byte pixel is stored as a word (its fourth byte wrong, for the next pixel's store to
// put right) unless `exact`: the row's last pixel, or one whose next pixel is still to be read.
template <int kIn, int kOut>
TAMBLIN_SIMD inline void StorePixel(std::uint8_t* dst, std::size_t p, bool exact, __m128i v) {
  if (kOut == 4) {
    Store32(dst + p * 4, kIn == 3 ? _mm_or_si128(v, OpaqueAlpha()) : v);
  } else if (!exact) {
    Store32(dst + p * 3, v);
  } else {
    Store24(dst + p * 3, v);
  }
}

// Pixels p to p + 3, kBytes apart, as four-byte lanes.
template <int kBytes>
TAMBLIN_SIMD inline __m128i Gather4(const std::uint8_t* row, std::size_t p, std::size_t pixels) {
  if (kBytes == 4) return Load128(row + 4 * p);
  return _mm_unpacklo_epi64(_mm_unpacklo_epi32(LoadSource<kBytes>(row, p, pixels),
                                               LoadSource<kBytes>(row, p + 1, pixels)),
                            _mm_unpacklo_epi32(LoadSource<kBytes>(row, p + 2, pixels),
                                               LoadSource<kBytes>(row, p + 3, pixels)));
}

TAMBLIN_SIMD inline __m128i Abs16(__m128i v) {
#if TAMBLIN_UNFILTER_LEVEL >= 3
  return _mm_abs_epi16(v);
#else
  return _mm_max_epi16(v, _mm_sub_epi16(_mm_setzero_si128(), v));
#endif
}

TAMBLIN_SIMD inline __m128i Select(__m128i mask, __m128i if_set, __m128i if_clear) {
#if TAMBLIN_UNFILTER_LEVEL >= 4
  return _mm_blendv_epi8(if_clear, if_set, mask);
#else
  return _mm_or_si128(_mm_and_si128(mask, if_set), _mm_andnot_si128(mask, if_clear));
#endif
}

// 16-bit lane arithmetic for both vector widths, so that the Paeth ranges below are written
// once for the one pixel or two of a 128-bit vector and the four of a 256-bit one.
TAMBLIN_SIMD inline __m128i Add16(__m128i a, __m128i b) { return _mm_add_epi16(a, b); }
TAMBLIN_SIMD inline __m128i Sub16(__m128i a, __m128i b) { return _mm_sub_epi16(a, b); }
TAMBLIN_SIMD inline __m128i Max16(__m128i a, __m128i b) { return _mm_max_epi16(a, b); }
TAMBLIN_SIMD inline __m128i Greater16(__m128i a, __m128i b) { return _mm_cmpgt_epi16(a, b); }
TAMBLIN_SIMD inline __m128i Min16(__m128i a, __m128i b) { return _mm_min_epi16(a, b); }
TAMBLIN_SIMD inline __m128i Half16(__m128i a) { return _mm_srli_epi16(a, 1); }
TAMBLIN_SIMD inline __m128i High16(__m128i a) { return _mm_slli_epi16(a, 8); }
TAMBLIN_SIMD inline __m128i Splat16(__m128i, std::int16_t v) { return _mm_set1_epi16(v); }
#if TAMBLIN_UNFILTER_LEVEL >= 4
TAMBLIN_SIMD inline __m256i Add16(__m256i a, __m256i b) { return _mm256_add_epi16(a, b); }
TAMBLIN_SIMD inline __m256i Sub16(__m256i a, __m256i b) { return _mm256_sub_epi16(a, b); }
TAMBLIN_SIMD inline __m256i Max16(__m256i a, __m256i b) { return _mm256_max_epi16(a, b); }
TAMBLIN_SIMD inline __m256i Greater16(__m256i a, __m256i b) { return _mm256_cmpgt_epi16(a, b); }
TAMBLIN_SIMD inline __m256i Min16(__m256i a, __m256i b) { return _mm256_min_epi16(a, b); }
TAMBLIN_SIMD inline __m256i Half16(__m256i a) { return _mm256_srli_epi16(a, 1); }
TAMBLIN_SIMD inline __m256i High16(__m256i a) { return _mm256_slli_epi16(a, 8); }
TAMBLIN_SIMD inline __m256i Splat16(__m256i, std::int16_t v) { return _mm256_set1_epi16(v); }
TAMBLIN_SIMD inline __m256i Abs16(__m256i v) { return _mm256_abs_epi16(v); }
TAMBLIN_SIMD inline __m256i Select(__m256i mask, __m256i if_set, __m256i if_clear) {
  return _mm256_blendv_epi8(if_clear, if_set, mask);
}
#endif

// Paeth as ranges of a. With d = a - c, pa = |b - c| = K, pb = |d|, pc = |d + (b - c)|, Paeth
// picks a unless K > pb or K > pc; for b >= c that is -2K < d < K, for b < c the mirror
// -K < d < 2K, and within that range it picks c where pc < pb: 2d < -K (b >= c) or 2d > K
// (b < c). So the row above alone gives, per channel, a range of a (cut to 0..255, at most 255
// values) and one threshold t in it: from t up the pick is `high` (b when b >= c, else c),
// below t it is `low` (the other one), outside the range it is a.
//
// The step keeps a in a form the tests read without arithmetic: s = 256 a + D, with
// D = 0x8000 + 128 - 256 lo. Then a is in the range exactly when s < 256 count - 0x8000 (signed),
// and at or above t exactly when s > 256 (t - lo) - 0x8000; the byte-sized steps never reach the
// ends of the 16-bit range. The three candidates are kept in the same form, for the next
// pixel's D' (x + a as 256 (x + a) wraps to the byte by itself), so one step is two compares and
// two picks, and the reconstructed byte is (s - D') / 256.
enum PaethValue { kCount, kThreshold, kWithA, kLow, kHigh, kNextBias, kBias, kPaethValues };

// The range's low end for a channel whose upper neighbours are b and c, cut to 0.
template <typename V>
TAMBLIN_SIMD inline V PaethLow(V b, V c, V* k, V* b_below) {
  *k = Abs16(Sub16(b, c));
  *b_below = Greater16(c, b);
  const V c1 = Add16(c, Splat16(b, 1));
  return Max16(Select(*b_below, Sub16(c1, *k), Sub16(c1, Add16(*k, *k))), Splat16(b, 0));
}

template <typename V>
TAMBLIN_SIMD inline V PaethBias(V lo) {
  return Sub16(Splat16(lo, -0x8000 + 128), High16(lo));
}

// The values of a block of pixels, set up two or four pixels at a time ahead of the steps that
// use them.
constexpr std::size_t kPaethBlock = 32;

struct PaethBlock {
  alignas(32) std::uint16_t value[kPaethValues][kPaethBlock][4];
};

TAMBLIN_SIMD inline void StoreLanes(std::uint16_t* at, __m128i v, bool pair) {
  if (pair) {
    _mm_store_si128(reinterpret_cast<__m128i*>(at), v);
  } else {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(at), v);
  }
}
#if TAMBLIN_UNFILTER_LEVEL >= 4
TAMBLIN_SIMD inline void StoreLanes(std::uint16_t* at, __m256i v, bool) {
  _mm256_store_si256(reinterpret_cast<__m256i*>(at), v);
}
#endif

TAMBLIN_SIMD inline __m128i GetPaethValue(const PaethBlock& block, int v, std::size_t q) {
  return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(block.value[v][q]));
}

// The bias after a block's last pixel: a block's steps end on it, and the next block's first
// step moves s from it to its own D (one add a block), so that every block can be set up on its
// own, last group first, each group taking D' from the first D of the group after it.
template <typename V>
TAMBLIN_SIMD inline V PaethBlockEndBias(V like) {
  return Splat16(like, -0x8000 + 128);
}

// Everything a step needs but s, from the pixels' x, b and c, into entries q on of the block.
// Returns D of the group's pixels; `next_bias` gets D' from it and `following`, D of the pixel
// after the group.
template <typename V>
TAMBLIN_SIMD inline V PaethSetup(V b, V c, V x, PaethBlock& block, std::size_t q, bool pair,
                                 __m128i following);

template <typename V>
TAMBLIN_SIMD inline void PaethStore(V b, V c, V x, V lo, V k, V b_below, V bias, V next_bias,
                                    PaethBlock& block, std::size_t q, bool pair) {
  const V one = Splat16(b, 1);
  const V shift = Splat16(b, -0x8000);
  const V k2 = Add16(k, k);
  const V half = Half16(Add16(k, Splat16(b, 2)));  // (K + 2) / 2
  const V hi =
      Min16(Select(b_below, Sub16(Add16(c, k2), one), Sub16(Add16(c, k), one)), Splat16(b, 255));
  const V count = Max16(Add16(Sub16(hi, lo), one), Splat16(b, 0));
  const V t = Min16(Max16(Select(b_below, Add16(c, half), Sub16(Add16(c, one), half)), lo),
                    Splat16(b, 256));
  const V with_b = Add16(High16(Add16(x, b)), next_bias);
  const V with_c = Add16(High16(Add16(x, c)), next_bias);
  StoreLanes(block.value[kCount][q], Add16(High16(count), shift), pair);
  StoreLanes(block.value[kThreshold][q], Add16(High16(Sub16(t, lo)), shift), pair);
  // s plus this is 256 (x + a) + D'.
  StoreLanes(block.value[kWithA][q], Add16(Sub16(High16(x), bias), next_bias), pair);
  StoreLanes(block.value[kLow][q], Select(b_below, with_b, with_c), pair);
  StoreLanes(block.value[kHigh][q], Select(b_below, with_c, with_b), pair);
  StoreLanes(block.value[kNextBias][q], next_bias, pair);
  StoreLanes(block.value[kBias][q], bias, pair);
}

template <>
TAMBLIN_SIMD inline __m128i PaethSetup<__m128i>(__m128i b, __m128i c, __m128i x, PaethBlock& block,
                                                std::size_t q, bool pair, __m128i following) {
  __m128i k, b_below;
  const __m128i lo = PaethLow(b, c, &k, &b_below);
  const __m128i bias = PaethBias(lo);
  // Two pixels: D' is the second pixel's D, then `following`'s; one pixel: `following`.
  const __m128i next_bias =
      pair
          ? _mm_castpd_si128(_mm_shuffle_pd(_mm_castsi128_pd(bias), _mm_castsi128_pd(following), 1))
          : following;
  PaethStore(b, c, x, lo, k, b_below, bias, next_bias, block, q, pair);
  return bias;
}

#if TAMBLIN_UNFILTER_LEVEL >= 4
template <>
TAMBLIN_SIMD inline __m256i PaethSetup<__m256i>(__m256i b, __m256i c, __m256i x, PaethBlock& block,
                                                std::size_t q, bool pair, __m128i following) {
  __m256i k, b_below;
  const __m256i lo = PaethLow(b, c, &k, &b_below);
  const __m256i bias = PaethBias(lo);
  const __m256i next_bias = _mm256_blend_epi32(_mm256_permute4x64_epi64(bias, 0xF9),
                                               _mm256_broadcastq_epi64(following), 0xC0);
  PaethStore(b, c, x, lo, k, b_below, bias, next_bias, block, q, pair);
  return bias;
}
#endif

TAMBLIN_SIMD void UpBytes(const std::uint8_t* src, std::uint8_t* dst, const std::uint8_t* prior,
                          std::size_t n) {
  std::size_t i = 0;
#if TAMBLIN_UNFILTER_LEVEL >= 4
  for (; i + 32 <= n; i += 32) {
    const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(prior + i));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), _mm256_add_epi8(x, b));
  }
#endif
  for (; i + 16 <= n; i += 16) {
    Store128(dst + i, _mm_add_epi8(Load128(src + i), Load128(prior + i)));
  }
  for (; i < n; ++i) dst[i] = static_cast<std::uint8_t>(src[i] + prior[i]);
}

// Sub one pixel a step from pixel `first` on, `a` holding the reconstructed pixel before it.
template <int kIn, int kOut>
TAMBLIN_SIMD void SubPixels(const std::uint8_t* src, std::uint8_t* dst, std::size_t first,
                            std::size_t pixels, __m128i a) {
  if (first >= pixels) return;
  __m128i next = LoadSource<kIn>(src, first, pixels);
  for (std::size_t p = first; p < pixels; ++p) {
    const __m128i x = next;
    if (p + 1 < pixels) next = LoadSource<kIn>(src, p + 1, pixels);
    a = _mm_add_epi8(x, a);
    StorePixel<kIn, kOut>(dst, p, p + 1 == pixels, a);
  }
}

#if TAMBLIN_UNFILTER_LEVEL >= 4
// Sub on eight four-byte pixels of a 256-bit vector: the prefix within each 128-bit half, then
// the low half's last pixel added to the high half, then the carry. The carry on is the carry
// plus the prefix's last pixel everywhere, which does not wait for the add before it: one add a
// vector is all that runs from one vector to the next.
TAMBLIN_SIMD inline __m256i SubEight(__m256i x, __m256i* carry) {
  x = _mm256_add_epi8(x, _mm256_slli_si256(x, 4));
  x = _mm256_add_epi8(x, _mm256_slli_si256(x, 8));
  const __m256i low_last = _mm256_shuffle_epi32(x, 0xFF);
  x = _mm256_add_epi8(x, _mm256_permute2x128_si256(low_last, low_last, 0x08));
  const __m256i y = _mm256_add_epi8(x, *carry);
  *carry = _mm256_add_epi8(*carry, _mm256_permutevar8x32_epi32(x, _mm256_set1_epi32(7)));
  return y;
}
#endif

// Sub on four-byte pixels, four (or with AVX2 eight) to a vector.
TAMBLIN_SIMD void Sub4(const std::uint8_t* src, std::uint8_t* dst, std::size_t pixels) {
  __m128i carry = _mm_setzero_si128();
  std::size_t p = 0;
#if TAMBLIN_UNFILTER_LEVEL >= 4
  __m256i wide_carry = _mm256_setzero_si256();
  for (; p + 8 <= pixels; p += 8) {
    const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + 4 * p));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + 4 * p), SubEight(x, &wide_carry));
  }
  carry = _mm256_castsi256_si128(wide_carry);
#endif
  for (; p + 4 <= pixels; p += 4) {
    __m128i x = Load128(src + 4 * p);
    x = _mm_add_epi8(x, _mm_slli_si128(x, 4));
    x = _mm_add_epi8(x, _mm_slli_si128(x, 8));
    Store128(dst + 4 * p, _mm_add_epi8(x, carry));
    carry = _mm_add_epi8(carry, _mm_shuffle_epi32(x, 0xFF));
  }
  SubPixels<4, 4>(src, dst, p, pixels, carry);
}

#if TAMBLIN_UNFILTER_LEVEL >= 3
// Four three-byte pixels from the low twelve bytes into four-byte lanes, the fourth byte 0.
TAMBLIN_SIMD inline __m128i SpreadRgb(__m128i v) {
  return _mm_shuffle_epi8(v, _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1));
}

TAMBLIN_SIMD inline __m128i PrefixSum4(__m128i x) {
  x = _mm_add_epi8(x, _mm_slli_si128(x, 4));
  return _mm_add_epi8(x, _mm_slli_si128(x, 8));
}
#endif

// Sub on three-byte pixels kept as three bytes (or spread to RGBA when kOut is 4).
template <int kOut>
TAMBLIN_SIMD void Sub3(const std::uint8_t* src, std::uint8_t* dst, std::size_t pixels) {
  __m128i carry = _mm_setzero_si128();
  std::size_t p = 0;
#if TAMBLIN_UNFILTER_LEVEL >= 4
  if (kOut == 4) {
    // Eight pixels a step from two sixteen-byte loads, twelve bytes apart.
    const __m256i spread = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1, 0,
                                            1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m256i alpha = _mm256_set1_epi32(static_cast<std::int32_t>(0xFF000000u));
    __m256i wide_carry = _mm256_setzero_si256();
    for (; 3 * p + 28 <= 3 * pixels; p += 8) {
      const __m256i x =
          _mm256_shuffle_epi8(_mm256_inserti128_si256(_mm256_castsi128_si256(Load128(src + 3 * p)),
                                                      Load128(src + 3 * p + 12), 1),
                              spread);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + 4 * p),
                          _mm256_or_si256(SubEight(x, &wide_carry), alpha));
    }
    carry = _mm256_castsi256_si128(wide_carry);
  }
#endif
#if TAMBLIN_UNFILTER_LEVEL >= 3
  // Four pixels a step, loaded as sixteen bytes while the row has them.
  for (; 3 * p + 16 <= 3 * pixels; p += 4) {
    const __m128i prefix = PrefixSum4(SpreadRgb(Load128(src + 3 * p)));
    const __m128i x = _mm_add_epi8(prefix, carry);
    carry = _mm_add_epi8(carry, _mm_shuffle_epi32(prefix, 0xFF));
    if (kOut == 4) {
      Store128(dst + 4 * p, _mm_or_si128(x, OpaqueAlpha()));
    } else {
      const __m128i packed = _mm_shuffle_epi8(
          x, _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1));
      _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + 3 * p), packed);
      Store32(dst + 3 * p + 8, _mm_srli_si128(packed, 8));
    }
  }
#endif
  SubPixels<3, kOut>(src, dst, p, pixels, carry);
}

// Average with a row above, or (kPrior false) with zeros above. The step keeps the complement
// of the reconstructed pixel: the byte average rounds up, and of complements that gives the
// complement of (a + b) >> 1, so ~y = avg(~a, ~b) - x, two instructions from one pixel to the
// next.
template <int kIn, int kOut, bool kPrior>
TAMBLIN_SIMD void AveragePixels(const std::uint8_t* src, std::uint8_t* dst,
                                const std::uint8_t* prior, std::size_t pixels) {
  const __m128i ones = _mm_set1_epi8(-1);
  __m128i not_a = ones;
  __m128i next = LoadSource<kIn>(src, 0, pixels);
  for (std::size_t p = 0; p < pixels; ++p) {
    const __m128i x = next;
    if (p + 1 < pixels) next = LoadSource<kIn>(src, p + 1, pixels);
    const __m128i not_b = kPrior ? _mm_xor_si128(LoadPrior<kOut>(prior, p, pixels), ones) : ones;
    not_a = _mm_sub_epi8(_mm_avg_epu8(not_a, not_b), x);
    StorePixel<kIn, kOut>(dst, p, p + 1 == pixels, _mm_xor_si128(not_a, ones));
  }
}

// Sets up the pixels from entry q of the block that starts at pixel `first`, four with AVX2
// when the block has them, else two or one; `following` is D of the pixel after them and
// becomes D of their first.
template <int kIn, int kOut>
TAMBLIN_SIMD __attribute__((always_inline)) inline void SetUpPaethGroup(
    PaethBlock& block, std::size_t first, std::size_t q, std::size_t n, const std::uint8_t* src,
    const std::uint8_t* prior, std::size_t pixels, __m128i* following) {
  const __m128i zero = _mm_setzero_si128();
  const std::size_t p = first + q;
#if TAMBLIN_UNFILTER_LEVEL >= 4
  if (n == 4) {
    const __m256i b = _mm256_cvtepu8_epi16(Gather4<kOut>(prior, p, pixels));
    // c is b one pixel on; left of the row's first pixel, 0.
    const __m256i c =
        p > 0 ? _mm256_cvtepu8_epi16(Gather4<kOut>(prior, p - 1, pixels))
              : _mm256_blend_epi32(_mm256_permute4x64_epi64(b, 0x90), _mm256_setzero_si256(), 0x03);
    __m128i x8;
    if (kIn == 3 && 3 * p + 16 <= 3 * pixels) {
      x8 = SpreadRgb(Load128(src + 3 * p));
    } else {
      x8 = Gather4<kIn>(src, p, pixels);
    }
    *following = _mm256_castsi256_si128(
        PaethSetup(b, c, _mm256_cvtepu8_epi16(x8), block, q, true, *following));
    return;
  }
#endif
  const bool pair = n == 2;
  __m128i b = LoadPrior<kOut>(prior, p, pixels);
  __m128i x = LoadSource<kIn>(src, p, pixels);
  __m128i c = p > 0 ? LoadPrior<kOut>(prior, p - 1, pixels) : zero;
  if (pair) {
    const __m128i b1 = LoadPrior<kOut>(prior, p + 1, pixels);
    c = _mm_unpacklo_epi32(c, b);
    b = _mm_unpacklo_epi32(b, b1);
    x = _mm_unpacklo_epi32(x, LoadSource<kIn>(src, p + 1, pixels));
  }
  *following = PaethSetup(_mm_unpacklo_epi8(b, zero), _mm_unpacklo_epi8(c, zero),
                          _mm_unpacklo_epi8(x, zero), block, q, pair, *following);
}

// Where the setup of a block has got to, working from its end: the pixels [0, end) are still
// to be set up, and `following` is D of pixel `end` (the block-end bias at first).
struct PaethSetupCursor {
  std::size_t end;  // pixels of the block not yet set up: [0, end)
  __m128i following;
};

// Sets up the block's last group not yet set up: a whole wide group, or the ragged end.
template <int kIn, int kOut>
TAMBLIN_SIMD __attribute__((always_inline)) inline void SetUpPaethStep(
    PaethBlock& block, std::size_t first, const std::uint8_t* src, const std::uint8_t* prior,
    std::size_t pixels, PaethSetupCursor* cursor) {
  constexpr std::size_t kWide = TAMBLIN_UNFILTER_LEVEL >= 4 ? 4 : 2;
  const std::size_t end = cursor->end;
  std::size_t q = (end - 1) / kWide * kWide;
  std::size_t n = end - q;
  if (n == 3) {
    q += 2;
    n = 1;
  }
  SetUpPaethGroup<kIn, kOut>(block, first, q, n, src, prior, pixels, &cursor->following);
  cursor->end = q;
}

// Paeth one pixel a step; the next block is set up between the steps of this one (a group
// every few steps), so that the setup runs while a step waits for the one before. Each block
// is set up, and so read, before any of its pixels is written, as a row in place needs.
template <int kIn, int kOut>
TAMBLIN_SIMD void PaethPixels(const std::uint8_t* src, std::uint8_t* dst, const std::uint8_t* prior,
                              std::size_t pixels) {
  constexpr std::size_t kEvery = TAMBLIN_UNFILTER_LEVEL >= 4 ? 4 : 2;
  const __m128i end_bias = PaethBlockEndBias(_mm_setzero_si128());
  PaethBlock blocks[2];
  std::size_t count = pixels < kPaethBlock ? pixels : kPaethBlock;
  PaethSetupCursor cursor{count, end_bias};
  while (cursor.end > 0) SetUpPaethStep<kIn, kOut>(blocks[0], 0, src, prior, pixels, &cursor);
  __m128i s = end_bias;  // a = 0 left of the first pixel, in the end-of-block form
  for (std::size_t first = 0, k = 0; count > 0; ++k) {
    const PaethBlock& block = blocks[k & 1];
    PaethBlock& next = blocks[(k + 1) & 1];
    const std::size_t next_first = first + count;
    const std::size_t left = pixels - next_first;
    const std::size_t next_count = left < kPaethBlock ? left : kPaethBlock;
    cursor = PaethSetupCursor{next_count, end_bias};
    s = _mm_add_epi16(_mm_sub_epi16(s, end_bias), GetPaethValue(block, kBias, 0));
    for (std::size_t q = 0; q < count; ++q) {
      const __m128i not_a = _mm_cmpgt_epi16(GetPaethValue(block, kCount, q), s);
      const __m128i high = _mm_cmpgt_epi16(s, GetPaethValue(block, kThreshold, q));
      const __m128i with_a = _mm_add_epi16(s, GetPaethValue(block, kWithA, q));
      s = Select(not_a, Select(high, GetPaethValue(block, kHigh, q), GetPaethValue(block, kLow, q)),
                 with_a);
      const __m128i y = _mm_srli_epi16(_mm_sub_epi16(s, GetPaethValue(block, kNextBias, q)), 8);
      StorePixel<kIn, kOut>(dst, first + q, q + 1 == count, _mm_packus_epi16(y, y));
      if (q % kEvery == kEvery - 1 && cursor.end > 0) {
        SetUpPaethStep<kIn, kOut>(next, next_first, src, prior, pixels, &cursor);
      }
    }
    while (cursor.end > 0) {
      SetUpPaethStep<kIn, kOut>(next, next_first, src, prior, pixels, &cursor);
    }
    first = next_first;
    count = next_count;
  }
}

TAMBLIN_SIMD void Row(std::uint8_t filter, const std::uint8_t* src, std::uint8_t* dst,
                      const std::uint8_t* prior, std::size_t n, std::size_t bpp) {
  if (filter == 0) {
    if (dst != src) std::memmove(dst, src, n);
    return;
  }
  if (filter == 2) {
    UpBytes(src, dst, prior, n);
    return;
  }
  if (bpp == 4) {
    const std::size_t pixels = n / 4;
    if (filter == 1) {
      Sub4(src, dst, pixels);
    } else if (filter == 3) {
      if (prior != nullptr) {
        AveragePixels<4, 4, true>(src, dst, prior, pixels);
      } else {
        AveragePixels<4, 4, false>(src, dst, prior, pixels);
      }
    } else {
      PaethPixels<4, 4>(src, dst, prior, pixels);
    }
    return;
  }
  if (bpp == 3) {
    const std::size_t pixels = n / 3;
    if (filter == 1) {
      Sub3<3>(src, dst, pixels);
    } else if (filter == 3) {
      if (prior != nullptr) {
        AveragePixels<3, 3, true>(src, dst, prior, pixels);
      } else {
        AveragePixels<3, 3, false>(src, dst, prior, pixels);
      }
    } else {
      PaethPixels<3, 3>(src, dst, prior, pixels);
    }
    return;
  }
  kScalarKernels.row(filter, src, dst, prior, n, bpp);
}

// No filter or Up, three-byte pixels into RGBA.
template <bool kUp>
TAMBLIN_SIMD void SpreadRgbRow(const std::uint8_t* src, std::uint8_t* dst,
                               const std::uint8_t* prior, std::size_t pixels) {
  std::size_t p = 0;
#if TAMBLIN_UNFILTER_LEVEL >= 4
  const __m256i spread = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1, 0,
                                          1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  const __m256i alpha = _mm256_set1_epi32(static_cast<std::int32_t>(0xFF000000u));
  // Eight pixels a step from two sixteen-byte loads, twelve bytes apart.
  for (; 3 * p + 28 <= 3 * pixels; p += 8) {
    const __m256i x =
        _mm256_shuffle_epi8(_mm256_inserti128_si256(_mm256_castsi128_si256(Load128(src + 3 * p)),
                                                    Load128(src + 3 * p + 12), 1),
                            spread);
    __m256i y = x;
    if (kUp)
      y = _mm256_add_epi8(x, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(prior + 4 * p)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + 4 * p), _mm256_or_si256(y, alpha));
  }
#endif
#if TAMBLIN_UNFILTER_LEVEL >= 3
  for (; 3 * p + 16 <= 3 * pixels; p += 4) {
    __m128i y = SpreadRgb(Load128(src + 3 * p));
    if (kUp) y = _mm_add_epi8(y, Load128(prior + 4 * p));
    Store128(dst + 4 * p, _mm_or_si128(y, OpaqueAlpha()));
  }
#endif
  if (p >= pixels) return;
  __m128i next = LoadSource<3>(src, p, pixels);
  for (; p < pixels; ++p) {
    __m128i y = next;
    if (p + 1 < pixels) next = LoadSource<3>(src, p + 1, pixels);
    if (kUp) y = _mm_add_epi8(y, Load32(prior + 4 * p));
    StorePixel<3, 4>(dst, p, p + 1 == pixels, y);
  }
}

TAMBLIN_SIMD void RgbToRgba(std::uint8_t filter, const std::uint8_t* src, std::uint8_t* dst,
                            const std::uint8_t* prior, std::size_t pixels) {
  switch (filter) {
    case 0:
      SpreadRgbRow<false>(src, dst, prior, pixels);
      return;
    case 1:
      Sub3<4>(src, dst, pixels);
      return;
    case 2:
      SpreadRgbRow<true>(src, dst, prior, pixels);
      return;
    case 3:
      if (prior != nullptr) {
        AveragePixels<3, 4, true>(src, dst, prior, pixels);
      } else {
        AveragePixels<3, 4, false>(src, dst, prior, pixels);
      }
      return;
    default:
      PaethPixels<3, 4>(src, dst, prior, pixels);
      return;
  }
}

#undef TAMBLIN_SIMD

}  // namespace

const Kernels* TAMBLIN_UNFILTER_ENTRY() {
  static const Kernels kernels = {Row, RgbToRgba};
  return &kernels;
}

#else

const Kernels* TAMBLIN_UNFILTER_ENTRY() { return nullptr; }

#endif

}  // namespace tamblin::png::unfilter
