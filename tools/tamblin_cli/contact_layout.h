#pragma once

#include <cstdint>
#include <string>

namespace tamblin::cli {

// Pixels between neighbouring cells, and between the cells and the picture's edges.
inline constexpr std::int32_t kContactGap = 4;
// Rows between a cell and its label.
inline constexpr std::int32_t kContactLabelGap = 2;

// What a contact sheet has to hold: `count` frames of one size, each shown at `scale`.
struct ContactRequest {
  std::int32_t count = 0;
  std::int32_t frame_width = 0;
  std::int32_t frame_height = 0;
  std::int32_t scale = 1;
  std::int32_t columns = 0;      // 0: the number that makes the picture nearest to square
  std::int64_t label_width = 0;  // the widest label in pixels; 0: no labels
};

// Where a contact sheet puts its cells: in `columns` columns, left to right, then top to
// bottom, kContactGap apart and from the edges. Each column is as wide as a cell or the widest
// label, whichever is wider, with the cell and its label centred in it; a label lies
// kContactLabelGap rows below its cell.
struct ContactLayout {
  std::int32_t count = 0;
  std::int32_t frame_width = 0;
  std::int32_t frame_height = 0;
  std::int32_t scale = 1;
  std::int32_t columns = 0;
  std::int32_t rows = 0;
  std::int32_t cell_width = 0;  // a frame at its scale
  std::int32_t cell_height = 0;
  std::int32_t column_width = 0;
  std::int32_t row_height = 0;  // a cell with its label
  bool labels = false;
  std::int32_t width = 0;  // the whole picture
  std::int32_t height = 0;

  std::int32_t CellX(std::int32_t index) const;
  std::int32_t CellY(std::int32_t index) const;
  // Where a label `label_width` pixels wide starts under cell `index`.
  std::int32_t LabelX(std::int32_t index, std::int64_t label_width) const;
  std::int32_t LabelY(std::int32_t index) const;
};

// The layout of `request` (at least one frame, sizes and scale 1 or more; more columns than
// frames become one column a frame). False, with `problem` saying why, when the picture would
// be larger than a picture the PNG writer takes; nothing is allocated before that is known.
bool PlanContactSheet(const ContactRequest& request, ContactLayout* layout, std::string* problem);

}  // namespace tamblin::cli
