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
  return static_cast<std::size_t>(h) * 4 +
         static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 19;
}

std::size_t PackRows32(const std::uint8_t* first_row, std::ptrdiff_t row_step, std::int32_t w,
                       std::int32_t h, std::uint8_t* out) {
  std::uint8_t* at = out + static_cast<std::size_t>(h) * 4;
  const std::uint8_t* row = first_row;
  for (std::int32_t r = 0; r < h; ++r) {
    StoreWord(out + static_cast<std::size_t>(r) * 4, static_cast<std::uint32_t>(at - out));
    for (std::int32_t column = 0; column < w;) {
      const std::int32_t skip = RunOf(row, column, w, [](std::uint32_t a) { return a == 0; });
      const std::int32_t copy =
          RunOf(row, column + skip, w, [](std::uint32_t a) { return a == 255; });
      const std::int32_t blend =
          RunOf(row, column + skip + copy, w, [](std::uint32_t a) { return a != 0 && a != 255; });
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
  return static_cast<std::size_t>(at - out);
}

void UnpackRows32(const std::uint8_t* frame, std::int32_t w, std::int32_t h, std::uint32_t* out) {
  if (frame == nullptr || w <= 0 || h <= 0) return;
  for (std::int32_t r = 0; r < h; ++r) {
    const std::uint8_t* at = frame + LoadWord(frame + static_cast<std::size_t>(r) * 4);
    std::uint32_t* line = out + static_cast<std::size_t>(r) * static_cast<std::size_t>(w);
    for (std::int32_t column = 0; column < w;) {
      const std::int32_t skip = at[0];
      const std::int32_t copy = at[1];
      const std::int32_t blend = at[2];
      at += 3;
      // The runs of a row make its width exactly; the bound keeps a damaged one inside `out`.
      for (std::int32_t i = 0; i < skip && column < w; ++i) line[column++] = 0;
      for (std::int32_t i = 0; i < copy && column < w; ++i, at += 4) {
        line[column++] = LoadWord(at) | ~kRgbMask;
      }
      for (std::int32_t i = 0; i < blend && column < w; ++i) line[column++] = LoadWord(at + 4 * i);
      at += 4 * static_cast<std::size_t>(StoredSoft(blend));
      if (skip + copy + blend == 0) break;
    }
  }
}

void BlitPacked32Clipped(const std::uint8_t* frame, std::int32_t fw, std::int32_t fh,
                         const Surface& target, std::int32_t x, std::int32_t y) {
  if (frame == nullptr || target.pixels == nullptr) return;
  const SurfaceClip clip = ClipToSurface(x, y, fw, fh, target.width, target.height);
  if (!clip.visible) return;
  // Frame columns [first, last) are shown, `first` at target column clip.x, where `line` starts.
  const std::int32_t first = clip.cut_left;
  const std::int32_t last = clip.cut_left + clip.w;
  const std::int32_t end_row = clip.cut_top + clip.h;
  // Rows above the clip are never walked: the row table says where each one starts. A row's
  // segments are walked only until the clip's right edge.
  for (std::int32_t r = clip.cut_top; r < end_row; ++r) {
    const std::uint8_t* at = frame + LoadWord(frame + static_cast<std::size_t>(r) * 4);
    std::uint8_t* line =
        target.pixels +
        static_cast<std::ptrdiff_t>(clip.y + r - clip.cut_top) * target.bytes_per_row +
        static_cast<std::ptrdiff_t>(clip.x) * 4;
    for (std::int32_t column = 0; column < last;) {
      const std::int32_t skip = at[0];
      const std::int32_t copy = at[1];
      const std::int32_t blend = at[2];
      at += 3;
      column += skip;
      {
        // The opaque run's part inside [first, last), copied whole.
        const std::int32_t from = std::max(column, first);
        const std::int32_t to = std::min(column + copy, last);
        if (from < to) {
          std::memcpy(line + 4 * static_cast<std::ptrdiff_t>(from - first),
                      at + 4 * static_cast<std::ptrdiff_t>(from - column),
                      4 * static_cast<std::size_t>(to - from));
        }
      }
      at += 4 * static_cast<std::ptrdiff_t>(copy);
      column += copy;
      {
        const std::int32_t from = std::max(column, first);
        const std::int32_t to = std::min(column + blend, last);
        // Soft pixels four or two at a time: the padding makes the words there to read, and the
        // target pixels past the run take a transparent word, so they are written back as they
        // were, while they lie inside the stored words and the clip. Elsewhere (a run cut by the
        // clip) pixel by pixel.
        const std::int32_t stored_end = std::min(column + StoredSoft(blend), last);
        for (std::int32_t c = from; c < to;) {
          const std::uint8_t* soft = at + 4 * static_cast<std::ptrdiff_t>(c - column);
          std::uint8_t* under = line + 4 * static_cast<std::ptrdiff_t>(c - first);
          if (to - c <= 2 && c + 2 <= stored_end) {
            BlendOver2Bytes(soft, under);
            c += 2;
          } else if (c + 4 <= stored_end) {
            BlendOver4Bytes(soft, under);
            c += 4;
          } else {
            StoreWord(under, BlendOver(LoadWord(soft), LoadWord(under)));
            ++c;
          }
        }
      }
      at += 4 * static_cast<std::ptrdiff_t>(StoredSoft(blend));
      column += blend;
    }
  }
}

}  // namespace tamblin::sprite
