#include "sprite/packed_frame32.h"

#include <algorithm>
#include <cstring>

#include "sprite/alpha_blend.h"
#include "sprite/surface_clip.h"

namespace tamblin::sprite {

namespace {

constexpr std::int32_t kMaxRun = 255;

std::uint32_t LoadWord(const std::uint8_t* at) {
  std::uint32_t word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

void StoreWord(std::uint8_t* at, std::uint32_t word) { std::memcpy(at, &word, sizeof word); }

// Pixels from `from` on, at most kMaxRun, for which `keep` holds.
template <typename Keep>
std::int32_t RunOf(const std::uint8_t* row, std::int32_t from, std::int32_t w, Keep keep) {
  std::int32_t n = 0;
  while (n < kMaxRun && from + n < w && keep(AlphaOf(LoadWord(row + 4 * (from + n))))) ++n;
  return n;
}

}  // namespace

// Soft words stored for a run of `blend`: padded to a multiple of 4.
constexpr std::int32_t StoredSoft(std::int32_t blend) { return (blend + 3) & ~3; }

std::size_t PackedSizeBound32(std::int32_t w, std::int32_t h) {
  if (w <= 0 || h <= 0) return 0;
  // The row table, and at worst every pixel a segment of one soft pixel: 3 bytes and 4 words.
  return (static_cast<std::size_t>(h) + 1) * 4 +
         static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 19;
}

std::size_t PackRows32(const std::uint8_t* first_row, std::ptrdiff_t row_step, std::int32_t w,
                       std::int32_t h, std::uint8_t* out) {
  std::uint8_t* at = out + (static_cast<std::size_t>(h) + 1) * 4;
  const std::uint8_t* row = first_row;
  for (std::int32_t r = 0; r < h; ++r) {
    StoreWord(out + static_cast<std::size_t>(r) * 4, static_cast<std::uint32_t>(at - out));
    // The row's transparent end is left out: its segments stop at its last shown pixel.
    std::int32_t used = w;
    while (used > 0 && AlphaOf(LoadWord(row + 4 * (used - 1))) == 0) --used;
    for (std::int32_t column = 0; column < used;) {
      const std::int32_t skip = RunOf(row, column, used, [](std::uint32_t a) { return a == 0; });
      const std::int32_t copy =
          RunOf(row, column + skip, used, [](std::uint32_t a) { return a == 255; });
      const std::int32_t blend = RunOf(row, column + skip + copy, used,
                                       [](std::uint32_t a) { return a != 0 && a != 255; });
      *at++ = static_cast<std::uint8_t>(skip);
      *at++ = static_cast<std::uint8_t>(copy);
      *at++ = static_cast<std::uint8_t>(blend);
      column += skip;
      for (std::int32_t i = 0; i < copy; ++i, at += 4) {
        StoreWord(at, LoadWord(row + 4 * column++) & kRgbMask);
      }
      for (std::int32_t i = 0; i < blend; ++i, at += 4) StoreWord(at, LoadWord(row + 4 * column++));
      for (std::int32_t i = blend; i < StoredSoft(blend); ++i, at += 4) StoreWord(at, 0);
    }
    // No step after the last row: it could point beyond the frame.
    if (r + 1 < h) row += row_step;
  }
  const auto length = static_cast<std::uint32_t>(at - out);
  StoreWord(out + static_cast<std::size_t>(h) * 4, length);
  return length;
}

void UnpackRows32(const std::uint8_t* frame, std::int32_t w, std::int32_t h, std::uint32_t* out) {
  if (frame == nullptr || w <= 0 || h <= 0) return;
  for (std::int32_t r = 0; r < h; ++r) {
    const std::uint8_t* at = frame + LoadWord(frame + static_cast<std::size_t>(r) * 4);
    const std::uint8_t* end = frame + LoadWord(frame + static_cast<std::size_t>(r + 1) * 4);
    std::uint32_t* line = out + static_cast<std::size_t>(r) * static_cast<std::size_t>(w);
    std::int32_t column = 0;
    while (at < end) {
      const std::int32_t skip = at[0];
      const std::int32_t copy = at[1];
      const std::int32_t blend = at[2];
      at += 3;
      // The runs of a row stay inside its width; the bound keeps a damaged one inside `out`.
      for (std::int32_t i = 0; i < skip && column < w; ++i) line[column++] = 0;
      for (std::int32_t i = 0; i < copy && column < w; ++i, at += 4) {
        line[column++] = LoadWord(at) | ~kRgbMask;
      }
      for (std::int32_t i = 0; i < blend && column < w; ++i) line[column++] = LoadWord(at + 4 * i);
      at += 4 * static_cast<std::size_t>(StoredSoft(blend));
    }
    while (column < w) line[column++] = 0;
  }
}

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
    StoreWord(to, LoadWord(from));
  }
#else
  std::memcpy(to, from, 4 * static_cast<std::size_t>(n));
#endif
}

// A segment cut by the clip: the parts of its runs inside the shown columns [first, last), `line`
// the target pixel of column `first`. The soft pixels four or two at a time where their stored
// words and the clip allow: the padding gives words to read, and the target pixels past the run
// take a transparent word, so they are written back as they were; elsewhere pixel by pixel.
// Out of line, so that the walk of wholly shown segments keeps its values in registers.
[[gnu::noinline]] void DrawCutSegment(const std::uint8_t* opaque, std::int32_t column,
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
  const std::int32_t stored_end = std::min(soft_column + StoredSoft(blend), last);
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
      StoreWord(under, BlendOver(LoadWord(source), LoadWord(under)));
      ++c;
    }
  }
}

}  // namespace

void BlitPacked32Clipped(const std::uint8_t* frame, std::int32_t fw, std::int32_t fh,
                         const Surface& target, std::int32_t x, std::int32_t y) {
  if (frame == nullptr || target.pixels == nullptr) return;
  const SurfaceClip clip = ClipToSurface(x, y, fw, fh, target.width, target.height);
  if (!clip.visible) return;
  // Frame columns [first, last) are shown, `first` at target column clip.x, where `line` starts.
  const std::int32_t first = clip.cut_left;
  const std::int32_t last = clip.cut_left + clip.w;
  std::uint8_t* line = target.pixels + static_cast<std::ptrdiff_t>(clip.y) * target.bytes_per_row +
                       static_cast<std::ptrdiff_t>(clip.x) * 4;
  // Rows above the clip are never walked: the row table says where each one starts and ends. A
  // row's segments are walked only until the clip's right edge.
  const std::uint8_t* table = frame + static_cast<std::size_t>(clip.cut_top) * 4;
  for (std::int32_t r = 0; r < clip.h; ++r, table += 4) {
    const std::uint8_t* at = frame + LoadWord(table);
    const std::uint8_t* const end = frame + LoadWord(table + 4);
    for (std::int32_t column = 0; at < end;) {
      const std::int32_t skip = at[0];
      const std::int32_t copy = at[1];
      const std::int32_t blend = at[2];
      at += 3;
      column += skip;
      const std::int32_t soft = column + copy;  // the soft run's first column
      const std::int32_t stored = StoredSoft(blend);
      // The opaque run's part inside the clip starts at `from`.
      const std::int32_t from = std::max(column, first);
      if (soft >= first && soft + stored <= last) {
        // The soft run wholly shown, with room for its padding: the opaque run's shown part
        // copied, the soft pixels four at a time, the target pixels under the padding written
        // back as they were.
        if (from < soft) {
          CopyWords(line + 4 * static_cast<std::ptrdiff_t>(from - first),
                    at + 4 * static_cast<std::ptrdiff_t>(from - column), soft - from);
        }
        const std::uint8_t* source = at + 4 * static_cast<std::ptrdiff_t>(copy);
        std::uint8_t* under = line + 4 * static_cast<std::ptrdiff_t>(soft - first);
        for (std::ptrdiff_t i = 0; i < 4 * static_cast<std::ptrdiff_t>(blend); i += 16) {
          BlendOver4Bytes(source + i, under + i);
        }
      } else if (soft >= last) {
        // The clip's right edge falls in the skip or the opaque run: the rest of the row is not
        // shown.
        if (from < last) {
          CopyWords(line + 4 * static_cast<std::ptrdiff_t>(from - first),
                    at + 4 * static_cast<std::ptrdiff_t>(from - column), last - from);
        }
        break;
      } else if (soft + blend > first) {
        // The soft run cut by the clip, or without room for its padding.
        DrawCutSegment(at, column, copy, blend, line, first, last);
      }
      at += 4 * static_cast<std::ptrdiff_t>(copy + stored);
      column = soft + blend;
    }
    if (r + 1 < clip.h) line += target.bytes_per_row;
  }
}

}  // namespace tamblin::sprite
