// The routine of packed true-colour rows built for AVX2: opaque runs copied 32 bytes a move, soft
// pixels blended in VEX form. Every function here has internal linkage and the target attribute,
// as in blend_row_avx2.cpp; the processor is asked before this routine is chosen.
#include <cstdint>
#include <cstring>

#include "sprite/alpha_blend.h"
#include "sprite/packed_row_walk32.h"
#include "sprite/packed_rows32.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define TAMBLIN_PACKED_AVX2 1
#endif

namespace tamblin::sprite {

#if defined(TAMBLIN_PACKED_AVX2)

namespace {

#define TAMBLIN_AVX2 __attribute__((target("avx2")))

// `Moves` 32-byte moves from `from` to `to`.
template <int Moves>
TAMBLIN_AVX2 inline void Move32s(std::uint8_t* to, const std::uint8_t* from) {
  for (int k = 0; k < Moves; ++k) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + 32 * k),
                        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + 32 * k)));
  }
}

struct Avx2Runs {
  // As the baseline's copy: blocks of a fixed size, the last one overlapping the one before it.
  TAMBLIN_AVX2 static void Copy(std::uint8_t* to, const std::uint8_t* from, std::int32_t n) {
    const std::ptrdiff_t bytes = 4 * static_cast<std::ptrdiff_t>(n);
    if (n >= 32) {
      for (std::ptrdiff_t i = 0; i < bytes - 128; i += 128) Move32s<4>(to + i, from + i);
      Move32s<4>(to + bytes - 128, from + bytes - 128);
    } else if (n >= 16) {
      Move32s<2>(to, from);
      Move32s<2>(to + bytes - 64, from + bytes - 64);
    } else if (n >= 8) {
      Move32s<1>(to, from);
      Move32s<1>(to + bytes - 32, from + bytes - 32);
    } else if (n >= 4) {
      const __m128i head = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
      const __m128i tail = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + bytes - 16));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to), head);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to + bytes - 16), tail);
    } else if (n >= 2) {
      const __m128i head = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(from));
      const __m128i tail = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(from + bytes - 8));
      _mm_storel_epi64(reinterpret_cast<__m128i*>(to), head);
      _mm_storel_epi64(reinterpret_cast<__m128i*>(to + bytes - 8), tail);
    } else {
      std::memcpy(to, from, 4);
    }
  }

  TAMBLIN_AVX2 static void Blend(const std::uint8_t* soft, std::uint8_t* under,
                                 std::int32_t blend) {
    for (std::ptrdiff_t i = 0; i < 4 * static_cast<std::ptrdiff_t>(blend); i += 16) {
      const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(soft + i));
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(under + i));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(under + i), BlendOverVector(s, b));
    }
  }
};

TAMBLIN_AVX2 void Rows(const PackedRows32& rows) { WalkPackedRows32<Avx2Runs>(rows); }

#undef TAMBLIN_AVX2

}  // namespace

PackedRowsFunction PackedRows32Avx2() { return Rows; }

#else

PackedRowsFunction PackedRows32Avx2() { return nullptr; }

#endif

}  // namespace tamblin::sprite
