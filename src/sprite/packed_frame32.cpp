#include "sprite/packed_frame32.h"

#include <cstring>

#include "sprite/alpha_blend.h"
#include "sprite/packed_row_walk32.h"
#include "sprite/packed_rows32.h"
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
      for (std::int32_t i = blend; i < StoredSoft32(blend); ++i, at += 4) StoreWord(at, 0);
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
      at += 4 * static_cast<std::size_t>(StoredSoft32(blend));
    }
    while (column < w) line[column++] = 0;
  }
}

void BlitPacked32Clipped(const std::uint8_t* frame, std::int32_t fw, std::int32_t fh,
                         const Surface& target, std::int32_t x, std::int32_t y) {
  if (frame == nullptr || target.pixels == nullptr) return;
  const SurfaceClip clip = ClipToSurface(x, y, fw, fh, target.width, target.height);
  if (!clip.visible) return;
  // Rows above the clip are never walked: the row table says where each one starts and ends.
  const PackedRows32 rows{
      frame,
      frame + static_cast<std::size_t>(clip.cut_top) * 4,
      clip.h,
      target.pixels + static_cast<std::ptrdiff_t>(clip.y) * target.bytes_per_row +
          static_cast<std::ptrdiff_t>(clip.x) * 4,
      target.bytes_per_row,
      clip.cut_left,
      clip.cut_left + clip.w,
  };
  CurrentPackedRows32()(rows);
}

}  // namespace tamblin::sprite
