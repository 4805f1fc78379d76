// The baseline routine of packed true-colour rows: SSE2 on x86-64, plain copies elsewhere.
#include <algorithm>
#include <cstring>

#include "sprite/alpha_blend.h"
#include "sprite/packed_row_walk32.h"
#include "sprite/packed_rows32.h"

namespace tamblin::sprite {

namespace {

#if defined(__SSE2__)
// Copies `Words` words (a multiple of 4) from `from` to `to`, sixteen bytes a move.
template <std::ptrdiff_t Words>
inline void CopyBlock(std::uint8_t* to, const std::uint8_t* from) {
  // Unrolled by hand: -O2 keeps a loop of four steps as a loop.
  if constexpr (Words > 4) {
    CopyBlock<Words / 2>(to, from);
    CopyBlock<Words / 2>(to + 2 * Words, from + 2 * Words);
  } else {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to),
                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(from)));
  }
}
#endif

// Copies n opaque words (n >= 1) from the packed frame to the target, inline: a library call
// costs more to start than a run of a sprite takes. Blocks of a fixed size, the last one
// overlapping the one before it, so that neither side is touched outside its n words; the
// choice of block and the count of blocks change seldom from one row of a sprite to the next,
// so the branches are predicted, where a loop of one move a step would miss its end every row.
inline void CopyWords(std::uint8_t* to, const std::uint8_t* from, std::int32_t n) {
#if defined(__SSE2__)
  const std::ptrdiff_t bytes = 4 * static_cast<std::ptrdiff_t>(n);
  if (n >= 16) {
    for (std::ptrdiff_t i = 0; i < bytes - 64; i += 64) CopyBlock<16>(to + i, from + i);
    CopyBlock<16>(to + bytes - 64, from + bytes - 64);
  } else if (n >= 8) {
    CopyBlock<8>(to, from);
    CopyBlock<8>(to + bytes - 32, from + bytes - 32);
  } else if (n >= 4) {
    CopyBlock<4>(to, from);
    CopyBlock<4>(to + bytes - 16, from + bytes - 16);
  } else if (n >= 2) {
    const __m128i head = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(from));
    const __m128i last = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(from + bytes - 8));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(to), head);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(to + bytes - 8), last);
  } else {
    std::memcpy(to, from, 4);
  }
#else
  std::memcpy(to, from, 4 * static_cast<std::size_t>(n));
#endif
}

}  // namespace

// The soft pixels four or two at a time where their stored words and the clip allow: the padding
// gives words to read, and the target pixels past the run take a transparent word, so they are
// written back as they were; elsewhere pixel by pixel. Out of line, so that the walk of wholly
// shown segments keeps its values in registers.
void DrawCutSegment32(const std::uint8_t* opaque, std::int32_t column,
                      std::int32_t copy, std::int32_t blend, std::uint8_t* line,
                      std::int32_t first, std::int32_t last) {
  const std::int32_t from = std::max(column, first);
  const std::int32_t to = std::min(column + copy, last);
  if (from < to) {
    CopyWords(line + 4 * static_cast<std::ptrdiff_t>(from - first),
              opaque + 4 * static_cast<std::ptrdiff_t>(from - column), to - from);
  }
  const std::uint8_t* soft = opaque + 4 * static_cast<std::ptrdiff_t>(copy);
  const std::int32_t soft_column = column + copy;
  const std::int32_t soft_to = std::min(soft_column + blend, last);
  const std::int32_t stored_end = std::min(soft_column + StoredSoft32(blend), last);
  for (std::int32_t c = std::max(soft_column, first); c < soft_to;) {
    const std::uint8_t* source = soft + 4 * static_cast<std::ptrdiff_t>(c - soft_column);
    std::uint8_t* under = line + 4 * static_cast<std::ptrdiff_t>(c - first);
    if (soft_to - c <= 2 && c + 2 <= stored_end) {
      BlendOver2Bytes(source, under);
      c += 2;
    } else if (c + 4 <= stored_end) {
      BlendOver4Bytes(source, under);
      c += 4;
    } else {
      const std::uint32_t pixel = BlendOver(LoadPackedWord(source), LoadPackedWord(under));
      std::memcpy(under, &pixel, sizeof pixel);
      ++c;
    }
  }
}


namespace {

struct BaselineRuns {
  static void Copy(std::uint8_t* to, const std::uint8_t* from, std::int32_t n) {
    CopyWords(to, from, n);
  }
  static void Blend(const std::uint8_t* soft, std::uint8_t* under, std::int32_t blend) {
    for (std::ptrdiff_t i = 0; i < 4 * static_cast<std::ptrdiff_t>(blend); i += 16) {
      BlendOver4Bytes(soft + i, under + i);
    }
  }
};

}  // namespace

void PackedRows32Baseline(const PackedRows32& rows) { WalkPackedRows32<BaselineRuns>(rows); }

}  // namespace tamblin::sprite
