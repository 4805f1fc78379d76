#include "picture/png_unfilter.h"

#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tamblin::picture {

namespace {

inline std::uint8_t Paeth(int a, int b, int c) {
  const int pa = std::abs(b - c);
  const int pb = std::abs(a - c);
  const int pc = std::abs(a + b - 2 * c);
  if (pa <= pb && pa <= pc) return static_cast<std::uint8_t>(a);
  return static_cast<std::uint8_t>(pb <= pc ? b : c);
}

// The first bpp bytes have no left neighbour; the loops below start after them.
void Sub(const std::uint8_t* src, std::uint8_t* dst, std::size_t n, std::size_t bpp) {
  for (std::size_t i = 0; i < bpp && i < n; ++i) dst[i] = src[i];
  for (std::size_t i = bpp; i < n; ++i) dst[i] = static_cast<std::uint8_t>(src[i] + dst[i - bpp]);
}

void Up(const std::uint8_t* src, std::uint8_t* dst, const std::uint8_t* prior, std::size_t n) {
  std::size_t i = 0;
#if defined(__SSE2__)
  for (; i + 16 <= n; i += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(prior + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_add_epi8(x, b));
  }
#endif
  for (; i < n; ++i) dst[i] = static_cast<std::uint8_t>(src[i] + prior[i]);
}

void Average(const std::uint8_t* src, std::uint8_t* dst, const std::uint8_t* prior, std::size_t n,
             std::size_t bpp) {
  std::size_t i = 0;
  if (prior == nullptr) {
    for (; i < bpp && i < n; ++i) dst[i] = src[i];
    for (; i < n; ++i) dst[i] = static_cast<std::uint8_t>(src[i] + (dst[i - bpp] >> 1));
    return;
  }
  for (; i < bpp && i < n; ++i) dst[i] = static_cast<std::uint8_t>(src[i] + (prior[i] >> 1));
  for (; i < n; ++i) {
    dst[i] = static_cast<std::uint8_t>(src[i] + ((dst[i - bpp] + prior[i]) >> 1));
  }
}

void PaethRow(const std::uint8_t* src, std::uint8_t* dst, const std::uint8_t* prior, std::size_t n,
              std::size_t bpp) {
  std::size_t i = 0;
  for (; i < bpp && i < n; ++i) dst[i] = static_cast<std::uint8_t>(src[i] + prior[i]);
  for (; i < n; ++i) {
    dst[i] = static_cast<std::uint8_t>(src[i] + Paeth(dst[i - bpp], prior[i], prior[i - bpp]));
  }
}

#if defined(__SSE2__)
// Three- and four-byte pixels, one pixel per step in 16-bit lanes: the four (or three) channels
// of a pixel depend only on the pixel to their left, so they are reconstructed together. Loads
// and stores take exactly the pixel's bytes.
// Three-byte pixels are put together and taken apart with shifts rather than copied through a
// word on the stack, which would stall every step on a store the next load waits for.
template <std::size_t kBpp>
inline __m128i LoadPixel(const std::uint8_t* p) {
  std::uint32_t value;
  if constexpr (kBpp == 4) {
    std::memcpy(&value, p, 4);
  } else {
    value = std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16);
  }
  return _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(value)), _mm_setzero_si128());
}

template <std::size_t kBpp>
inline void StorePixel(std::uint8_t* p, __m128i pixel) {
  const auto value = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(pixel, pixel)));
  if constexpr (kBpp == 4) {
    std::memcpy(p, &value, 4);
  } else {
    p[0] = static_cast<std::uint8_t>(value);
    p[1] = static_cast<std::uint8_t>(value >> 8);
    p[2] = static_cast<std::uint8_t>(value >> 16);
  }
}

inline __m128i Abs16(__m128i v) { return _mm_max_epi16(v, _mm_sub_epi16(_mm_setzero_si128(), v)); }

inline __m128i Select(__m128i mask, __m128i if_set, __m128i if_clear) {
  return _mm_or_si128(_mm_and_si128(mask, if_set), _mm_andnot_si128(mask, if_clear));
}

template <std::size_t kBpp>
void SubWide(const std::uint8_t* src, std::uint8_t* dst, std::size_t pixels) {
  const __m128i low = _mm_set1_epi16(0xFF);
  __m128i a = _mm_setzero_si128();
  for (std::size_t p = 0; p < pixels; ++p) {
    a = _mm_and_si128(_mm_add_epi16(LoadPixel<kBpp>(src + p * kBpp), a), low);
    StorePixel<kBpp>(dst + p * kBpp, a);
  }
}

template <std::size_t kBpp>
void AverageWide(const std::uint8_t* src, std::uint8_t* dst, const std::uint8_t* prior,
                 std::size_t pixels) {
  const __m128i low = _mm_set1_epi16(0xFF);
  __m128i a = _mm_setzero_si128();
  for (std::size_t p = 0; p < pixels; ++p) {
    const __m128i b = LoadPixel<kBpp>(prior + p * kBpp);
    const __m128i mean = _mm_srli_epi16(_mm_add_epi16(a, b), 1);
    a = _mm_and_si128(_mm_add_epi16(LoadPixel<kBpp>(src + p * kBpp), mean), low);
    StorePixel<kBpp>(dst + p * kBpp, a);
  }
}

template <std::size_t kBpp>
void PaethWide(const std::uint8_t* src, std::uint8_t* dst, const std::uint8_t* prior,
               std::size_t pixels) {
  const __m128i low = _mm_set1_epi16(0xFF);
  __m128i a = _mm_setzero_si128();
  __m128i c = _mm_setzero_si128();
  for (std::size_t p = 0; p < pixels; ++p) {
    const __m128i b = LoadPixel<kBpp>(prior + p * kBpp);
    // pa = |b - c|, pb = |a - c|, pc = |a + b - 2c| = |(b - c) + (a - c)|.
    const __m128i bc = _mm_sub_epi16(b, c);
    const __m128i ac = _mm_sub_epi16(a, c);
    const __m128i pa = Abs16(bc);
    const __m128i pb = Abs16(ac);
    const __m128i pc = Abs16(_mm_add_epi16(bc, ac));
    const __m128i b_or_c = Select(_mm_cmpgt_epi16(pb, pc), c, b);
    const __m128i not_a = _mm_or_si128(_mm_cmpgt_epi16(pa, pb), _mm_cmpgt_epi16(pa, pc));
    const __m128i prediction = Select(not_a, b_or_c, a);
    a = _mm_and_si128(_mm_add_epi16(LoadPixel<kBpp>(src + p * kBpp), prediction), low);
    StorePixel<kBpp>(dst + p * kBpp, a);
    c = b;
  }
}

// Three-byte pixels in place, loaded and stored as whole words. The fourth byte of a word is
// the next pixel's first (or the byte after the row); the prediction is cut to three lanes, so
// that byte goes back exactly as it was read. Each word is loaded before the word ahead of it
// is stored: a load that overlapped a store just made would wait for it.
void UnfilterThreeInPlace(std::uint8_t filter, std::uint8_t* row, const std::uint8_t* prior,
                          std::size_t pixels) {
  const __m128i low = _mm_set1_epi16(0xFF);
  const __m128i three = _mm_set_epi16(0, 0, 0, 0, 0, -1, -1, -1);
  __m128i a = _mm_setzero_si128();
  __m128i c = _mm_setzero_si128();
  __m128i next = pixels > 0 ? LoadPixel<4>(row) : a;
  for (std::size_t p = 0; p < pixels; ++p) {
    std::uint8_t* at = row + p * 3;
    const __m128i x = next;
    if (p + 1 < pixels) next = LoadPixel<4>(at + 3);
    __m128i prediction;
    if (filter == 1) {
      prediction = a;
    } else {
      const __m128i b = LoadPixel<4>(prior + p * 3);
      if (filter == 3) {
        prediction = _mm_srli_epi16(_mm_add_epi16(a, b), 1);
      } else {
        const __m128i bc = _mm_sub_epi16(b, c);
        const __m128i ac = _mm_sub_epi16(a, c);
        const __m128i pa = Abs16(bc);
        const __m128i pb = Abs16(ac);
        const __m128i pc = Abs16(_mm_add_epi16(bc, ac));
        const __m128i b_or_c = Select(_mm_cmpgt_epi16(pb, pc), c, b);
        const __m128i not_a = _mm_or_si128(_mm_cmpgt_epi16(pa, pb), _mm_cmpgt_epi16(pa, pc));
        prediction = Select(not_a, b_or_c, a);
      }
      c = b;
    }
    a = _mm_and_si128(_mm_add_epi16(x, _mm_and_si128(prediction, three)), low);
    StorePixel<4>(at, a);
  }
}

template <std::size_t kBpp>
void UnfilterWide(std::uint8_t filter, const std::uint8_t* src, std::uint8_t* dst,
                  const std::uint8_t* prior, std::size_t n) {
  const std::size_t pixels = n / kBpp;
  switch (filter) {
    case 1:
      SubWide<kBpp>(src, dst, pixels);
      break;
    case 3:
      AverageWide<kBpp>(src, dst, prior, pixels);
      break;
    default:
      PaethWide<kBpp>(src, dst, prior, pixels);
      break;
  }
}
#endif

}  // namespace

bool UnfilterRow(std::uint8_t filter, const std::uint8_t* src, std::uint8_t* dst,
                 const std::uint8_t* prior, std::size_t row_bytes, std::size_t bpp) {
  // With zeros above, Up is no filter and Paeth always predicts the left byte.
  if (prior == nullptr) {
    if (filter == 2) filter = 0;
    if (filter == 4) filter = 1;
  }
  switch (filter) {
    case 0:
      if (dst != src) std::memcpy(dst, src, row_bytes);
      return true;
    case 2:
      Up(src, dst, prior, row_bytes);
      return true;
    case 1:
    case 3:
    case 4:
      break;
    default:
      return false;
  }
#if defined(__SSE2__)
  // Rows of whole pixels only: a row of three- or four-byte pixels always is.
  if (bpp == 4 && (filter != 3 || prior != nullptr)) {
    UnfilterWide<4>(filter, src, dst, prior, row_bytes);
    return true;
  }
  if (bpp == 3 && (filter != 3 || prior != nullptr)) {
    if (dst == src) {
      UnfilterThreeInPlace(filter, dst, prior, row_bytes / 3);
    } else {
      UnfilterWide<3>(filter, src, dst, prior, row_bytes);
    }
    return true;
  }
#endif
  if (filter == 1) {
    Sub(src, dst, row_bytes, bpp);
  } else if (filter == 3) {
    Average(src, dst, prior, row_bytes, bpp);
  } else {
    PaethRow(src, dst, prior, row_bytes, bpp);
  }
  return true;
}

}  // namespace tamblin::picture
