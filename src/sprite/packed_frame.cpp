#include "sprite/packed_frame.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "sprite/short_copy.h"
#include "sprite/surface_clip.h"

namespace tamblin::sprite {

// Writing the form.

std::uint8_t* PackRow(const std::uint8_t* pixels, std::int32_t width, std::uint8_t* out) {
  std::uint8_t v = pixels[0];
  std::uint8_t* count = out;
  *out++ = 1;
  if (v == 0) {
    *out++ = kSkipRun;
  } else {
    *out++ = kCopyRun;
    *out++ = v;
  }
  for (std::int32_t c = 1; c < width; ++c) {
    const std::uint8_t p = pixels[c];
    if ((v == 0) == (p == 0)) {
      ++*count;
      if (p != 0) *out++ = p;
    } else {
      // The pixels change between transparent and drawn: a new run starts here.
      v = p;
      count = out;
      *out++ = 1;
      if (p == 0) {
        *out++ = kSkipRun;
      } else {
        *out++ = kCopyRun;
        *out++ = p;
      }
    }
  }
  return out;
}

std::size_t PackRows(const std::uint8_t* first_row, std::ptrdiff_t row_step, std::int32_t width,
                     std::int32_t rows, std::uint8_t* out) {
  std::uint8_t* const start = out;
  const std::uint8_t* row = first_row;
  for (std::int32_t i = 0; i < rows; ++i) {
    out = PackRow(row, width, out);
    // No step after the last row: it could point beyond the sheet.
    if (i + 1 < rows) row += row_step;
  }
  return static_cast<std::size_t>(out - start);
}

// Reading it: drawing onto a surface.

namespace {

// Steps over the runs of a row from position `pos` to its end (`full_width`).
inline const std::uint8_t* SkipRuns(const std::uint8_t* src, std::int32_t pos,
                                    std::int32_t full_width) {
  while (pos < full_width) {
    const std::int32_t count = src[0];
    const bool copy = src[1] != 0;
    src += 2;
    if (copy) src += count;
    pos += count;
  }
  return src;
}

// Draws the runs of a row from position `pos` to its end with nothing cut off; dst is the
// place of position `origin`.
inline const std::uint8_t* DrawRuns(const std::uint8_t* src, std::uint8_t* dst, std::int32_t pos,
                                    std::int32_t origin, std::int32_t full_width) {
  while (pos < full_width) {
    const std::int32_t count = src[0];
    const bool copy = src[1] != 0;
    src += 2;
    if (copy) {
      CopyShort(dst + (pos - origin), src, static_cast<std::size_t>(count));
      src += count;
    }
    pos += count;
  }
  return src;
}

// The usual sprite row: a transparent stretch, a drawn one, a transparent one. Recognised from
// its three run headers, such a row is drawn with one copy and no run loop. Returns the next
// row's start, or null for any other row. Each header is read only once the runs before it are
// known not to end the row, so nothing past the row is read.
inline const std::uint8_t* MatchSimpleRow(const std::uint8_t* src, std::int32_t full_width,
                                          std::int32_t* lead, std::int32_t* drawn) {
  if (src[1] != 0 || src[0] >= full_width || src[3] == 0) return nullptr;
  *lead = src[0];
  *drawn = src[2];
  const std::uint8_t* tail = src + 4 + *drawn;
  if (*lead + *drawn >= full_width || tail[1] != 0) return nullptr;
  if (*lead + *drawn + tail[0] != full_width) return nullptr;
  return tail + 2;
}

// One row with nothing cut off: no clip arithmetic per run.
inline const std::uint8_t* DrawRow(const std::uint8_t* src, std::uint8_t* dst,
                                   std::int32_t full_width) {
  std::int32_t lead;
  std::int32_t drawn;
  if (const std::uint8_t* next = MatchSimpleRow(src, full_width, &lead, &drawn)) {
    CopyShort(dst + lead, src + 4, static_cast<std::size_t>(drawn));
    return next;
  }
  return DrawRuns(src, dst, 0, 0, full_width);
}

// One row of which only the positions [first, end) are drawn, dst being at position `first`.
// A run that straddles either boundary is split there.
inline const std::uint8_t* DrawClippedRow(const std::uint8_t* src, std::uint8_t* dst,
                                          std::int32_t full_width, std::int32_t first,
                                          std::int32_t end) {
  std::int32_t pos = 0;
  while (pos < full_width) {
    const std::int32_t count = src[0];
    const bool copy = src[1] != 0;
    src += 2;
    if (copy) {
      const std::int32_t from = std::max(pos, first);
      const std::int32_t to = std::min(pos + count, end);
      if (from < to) {
        CopyShort(dst + (from - first), src + (from - pos), static_cast<std::size_t>(to - from));
      }
      src += count;
    }
    pos += count;
  }
  return src;
}

// One row cut off at the left only, dst being at position `first`: the runs wholly left of the
// cut are stepped over without any drawing arithmetic, the run across the cut is split, and the
// rest is drawn as in an unclipped row.
inline const std::uint8_t* DrawLeftClippedRow(const std::uint8_t* src, std::uint8_t* dst,
                                              std::int32_t full_width, std::int32_t first) {
  std::int32_t lead;
  std::int32_t drawn;
  if (const std::uint8_t* next = MatchSimpleRow(src, full_width, &lead, &drawn)) {
    const std::int32_t from = std::max(lead, first);
    if (lead + drawn > from) {
      CopyShort(dst + (from - first), src + 4 + (from - lead),
                static_cast<std::size_t>(lead + drawn - from));
    }
    return next;
  }
  std::int32_t pos = 0;
  std::int32_t count = src[0];
  while (pos + count <= first) {
    src += 2 + (src[1] != 0 ? count : 0);
    pos += count;
    count = src[0];
  }
  if (src[1] != 0) {
    CopyShort(dst, src + 2 + (first - pos), static_cast<std::size_t>(pos + count - first));
    src += count;
  }
  src += 2;
  return DrawRuns(src, dst, pos + count, first, full_width);
}

// One row cut off at the right only: drawn as an unclipped row up to the run across the cut,
// which is split, and the runs beyond it are stepped over.
inline const std::uint8_t* DrawRightClippedRow(const std::uint8_t* src, std::uint8_t* dst,
                                               std::int32_t full_width, std::int32_t end) {
  std::int32_t lead;
  std::int32_t drawn;
  if (const std::uint8_t* next = MatchSimpleRow(src, full_width, &lead, &drawn)) {
    const std::int32_t to = std::min(lead + drawn, end);
    if (to > lead) CopyShort(dst + lead, src + 4, static_cast<std::size_t>(to - lead));
    return next;
  }
  std::int32_t pos = 0;
  while (pos < end) {
    const std::int32_t count = src[0];
    const bool copy = src[1] != 0;
    src += 2;
    if (copy) {
      const std::int32_t shown = std::min(count, end - pos);
      CopyShort(dst + pos, src, static_cast<std::size_t>(shown));
      src += count;
    }
    pos += count;
  }
  return SkipRuns(src, pos, full_width);
}

}  // namespace

void PackedCopyRows(const std::uint8_t* src, std::uint8_t* dst, std::int32_t rows,
                    std::int32_t width, std::int32_t skip_rows, std::int32_t skip_left,
                    std::int32_t skip_right, std::int32_t dst_skip) {
  if (rows <= 0 || width <= 0) return;
  const std::int32_t full_width = width + skip_left + skip_right;
  for (std::int32_t row = 0; row < skip_rows; ++row) src = SkipRuns(src, 0, full_width);

  if (skip_left == 0 && skip_right == 0) {
    for (std::int32_t row = 0; row < rows; ++row) {
      src = DrawRow(src, dst, full_width);
      // No step after the last row: it could point beyond the surface.
      if (row + 1 == rows) break;
      dst += width + dst_skip;
    }
    return;
  }
  // The kind of horizontal clip is the same for every row: one loop each.
  const std::int32_t end = skip_left + width;
  const std::ptrdiff_t row_step = static_cast<std::ptrdiff_t>(width) + dst_skip;
  if (skip_right == 0) {
    for (std::int32_t row = 0;; ++row) {
      src = DrawLeftClippedRow(src, dst, full_width, skip_left);
      if (row + 1 == rows) break;
      dst += row_step;
    }
  } else if (skip_left == 0) {
    for (std::int32_t row = 0;; ++row) {
      src = DrawRightClippedRow(src, dst, full_width, end);
      if (row + 1 == rows) break;
      dst += row_step;
    }
  } else {
    for (std::int32_t row = 0;; ++row) {
      src = DrawClippedRow(src, dst, full_width, skip_left, end);
      if (row + 1 == rows) break;
      dst += row_step;
    }
  }
}

void BlitPackedClipped(const std::uint8_t* src, std::int32_t fw, std::int32_t fh,
                       const Surface& target, std::int32_t x, std::int32_t y) {
  const SurfaceClip clip = ClipToSurface(x, y, fw, fh, target.width, target.height);
  if (!clip.visible) return;
  const std::ptrdiff_t dst_offset =
      static_cast<std::ptrdiff_t>(clip.y) * target.bytes_per_row + clip.x;
  PackedCopyRows(src, target.pixels + dst_offset, clip.h, clip.w, clip.cut_top, clip.cut_left,
                 clip.cut_right, target.bytes_per_row - clip.w);
}

}  // namespace tamblin::sprite
