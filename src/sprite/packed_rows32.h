#pragma once

#include <cstddef>
#include <cstdint>

namespace tamblin::sprite {

// The rows of a packed true-colour frame (packed_frame32.h) to draw, already clipped.
struct PackedRows32 {
  const std::uint8_t* frame;     // the frame: the row table's offsets count from here
  const std::uint8_t* table;     // the row table's word of the first row drawn
  std::int32_t rows;             // rows drawn, at least 1
  std::uint8_t* line;            // the target pixel of the first row's frame column `first`
  std::ptrdiff_t bytes_per_row;  // from one target row to the next
  std::int32_t first;            // frame columns [first, last) are shown
  std::int32_t last;
};

using PackedRowsFunction = void (*)(const PackedRows32& rows);

// The routine of the instruction set in use (blend_row_isa.h), the same choice as the blend row.
PackedRowsFunction CurrentPackedRows32();

// The routine of each set, or null where this build has none.
void PackedRows32Baseline(const PackedRows32& rows);
PackedRowsFunction PackedRows32Avx2();

}  // namespace tamblin::sprite
