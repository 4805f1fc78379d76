#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "sprite/packed_rows32.h"

// The walk over a packed true-colour frame's segments, shared by the routine of each instruction
// set, which supplies how opaque runs are copied and wholly shown soft runs blended.
namespace tamblin::sprite {

// Soft words stored for a run of `blend` soft pixels: padded to a multiple of 4.
constexpr std::int32_t StoredSoft32(std::int32_t blend) { return (blend + 3) & ~3; }

inline std::uint32_t LoadPackedWord(const std::uint8_t* at) {
  std::uint32_t word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

// A segment whose soft run is cut by the clip or has no room for its padding: the parts of its
// runs inside the shown columns [first, last), `line` the target pixel of column `first`,
// `opaque` the segment's first stored word, `column` its opaque run's first column. Rare (at
// most one a row at either edge), so out of line and the same for every set.
void DrawCutSegment32(const std::uint8_t* opaque, std::int32_t column, std::int32_t copy,
                      std::int32_t blend, std::uint8_t* line, std::int32_t first,
                      std::int32_t last);

// `Runs` has Copy(to, from, n): n opaque words (n >= 1), touching nothing outside them; and
// Blend(soft, under, blend): the soft run's stored words over the target, four at a time, the
// target pixels under the padding written back as they were. Always inlined, so that each set's
// routine is built for its own instruction set.
template <typename Runs>
[[gnu::always_inline]] inline void WalkPackedRows32(const PackedRows32& job) {
  const std::int32_t first = job.first;
  const std::int32_t last = job.last;
  std::uint8_t* line = job.line;
  const std::uint8_t* table = job.table;
  for (std::int32_t r = 0; r < job.rows; ++r, table += 4) {
    const std::uint8_t* at = job.frame + LoadPackedWord(table);
    const std::uint8_t* const end = job.frame + LoadPackedWord(table + 4);
    for (std::int32_t column = 0; at < end;) {
      const std::int32_t skip = at[0];
      const std::int32_t copy = at[1];
      const std::int32_t blend = at[2];
      at += 3;
      column += skip;
      const std::int32_t soft = column + copy;  // the soft run's first column
      const std::int32_t stored = StoredSoft32(blend);
      // The opaque run's part inside the clip starts at `from`.
      const std::int32_t from = std::max(column, first);
      if (soft >= first && soft + stored <= last) {
        // The soft run wholly shown, with room for its padding (the common case, and the only
        // one of an unclipped frame but for a soft run at a row's very end).
        if (from < soft) {
          Runs::Copy(line + 4 * static_cast<std::ptrdiff_t>(from - first),
                     at + 4 * static_cast<std::ptrdiff_t>(from - column), soft - from);
        }
        if (blend != 0) {
          Runs::Blend(at + 4 * static_cast<std::ptrdiff_t>(copy),
                      line + 4 * static_cast<std::ptrdiff_t>(soft - first), blend);
        }
      } else if (soft >= last) {
        // The clip's right edge falls in the skip or the opaque run: the rest of the row is not
        // shown.
        if (from < last) {
          Runs::Copy(line + 4 * static_cast<std::ptrdiff_t>(from - first),
                     at + 4 * static_cast<std::ptrdiff_t>(from - column), last - from);
        }
        break;
      } else if (soft + blend > first) {
        DrawCutSegment32(at, column, copy, blend, line, first, last);
      }
      // Segments wholly left of the clip are only stepped over.
      at += 4 * static_cast<std::ptrdiff_t>(copy + stored);
      column = soft + blend;
    }
    // No step after the last row: it could point beyond the target.
    if (r + 1 < job.rows) line += job.bytes_per_row;
  }
}

}  // namespace tamblin::sprite
