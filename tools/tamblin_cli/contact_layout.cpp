/*
 * Plans a picture that shows frames in a grid, filled row by row, with an optional label under
 * each cell. PlanContactSheet scales the frame size, settles the number of columns, checks the
 * result against the animation picture limits and fills a ContactLayout. The position methods then
 * work from that record alone, so they need a plan that succeeded: they divide by its columns.
 */
#include "contact_layout.h"

#include <algorithm>

#include "common/pixel_font.h"
#include "export/animation_format.h"

namespace tamblin::cli {
namespace {

// Sides of a picture of `columns` columns, in 64 bits: they are checked before any is used.
struct Sides {
  std::int64_t width;
  std::int64_t height;
};

Sides SidesOf(std::int64_t count, std::int64_t columns, std::int64_t column_width,
              std::int64_t row_height) {
  // Rounds up so that a partly filled last row counts: 10 frames in 4 columns give (10 + 3) / 4 =
  // 3 rows.
  const std::int64_t rows = (count + columns - 1) / columns;
  // One gap comes before the first column and one after each column, so the picture has a border
  // of the same width as the spacing.
  return {kContactGap + columns * (column_width + kContactGap),
          kContactGap + rows * (row_height + kContactGap)};
}

}  // namespace

std::int32_t ContactLayout::CellX(std::int32_t index) const {
  const std::int32_t column = index % columns;
  // A label wider than the frame widens the column, and the cell is centred in it: a cell of 20 in
  // a column of 50 starts 15 pixels in.
  return kContactGap + column * (column_width + kContactGap) + (column_width - cell_width) / 2;
}

std::int32_t ContactLayout::CellY(std::int32_t index) const {
  // The division comes first and drops the remainder, giving the row: index 7 in 3 columns is in
  // row 2.
  return kContactGap + index / columns * (row_height + kContactGap);
}

std::int32_t ContactLayout::LabelX(std::int32_t index, std::int64_t label_width) const {
  const std::int32_t column = index % columns;
  return kContactGap + column * (column_width + kContactGap) +
         static_cast<std::int32_t>((column_width - label_width) / 2);
}

std::int32_t ContactLayout::LabelY(std::int32_t index) const {
  return CellY(index) + cell_height + kContactLabelGap;
}

// On failure only *problem is written and *layout keeps its old contents; on success *problem is
// left alone.
bool PlanContactSheet(const ContactRequest& request, ContactLayout* layout, std::string* problem) {
  const std::int64_t count = request.count;
  const std::int64_t cell_width = std::int64_t{request.frame_width} * request.scale;
  const std::int64_t cell_height = std::int64_t{request.frame_height} * request.scale;
  // A cell beyond the limit is refused before the sides are summed, so no sum can overflow.
  if (cell_width > export_::kMaxAnimationSide || cell_height > export_::kMaxAnimationSide) {
    *problem = "the frames at scale " + std::to_string(request.scale) + " are " +
               std::to_string(cell_width) + " x " + std::to_string(cell_height) +
               " pixels; a picture may have at most " + std::to_string(export_::kMaxAnimationSide) +
               " pixels on a side";
    return false;
  }
  const std::int64_t column_width = std::max(cell_width, request.label_width);
  const std::int64_t row_height =
      cell_height + (request.label_width > 0 ? kContactLabelGap + common::kGlyphHeight : 0);
  // More columns than frames would only add empty space, so 12 columns for 5 frames become 5. Zero
  // or less asks for the search below.
  std::int64_t columns = std::min<std::int64_t>(request.columns, count);
  if (columns <= 0) {
    // The longest side as short as it can be; of equals, the fewest columns.
    columns = 1;
    std::int64_t best = INT64_MAX;
    for (std::int64_t c = 1; c <= count; ++c) {
      const Sides sides = SidesOf(count, c, column_width, row_height);
      const std::int64_t longest = std::max(sides.width, sides.height);
      // The strict comparison keeps the earlier count on a tie. With 5 frames and columns as wide
      // as rows are high, 2 columns (3 rows) and 3 columns (2 rows) are equally long, so 2 stays.
      if (longest < best) {
        best = longest;
        columns = c;
      }
    }
  }
  const Sides sides = SidesOf(count, columns, column_width, row_height);
  // Each side on its own first: their product is only formed once both are small.
  if (sides.width > export_::kMaxAnimationSide || sides.height > export_::kMaxAnimationSide ||
      sides.width * sides.height > export_::kMaxAnimationPixels) {
    *problem = "the contact sheet would be " + std::to_string(sides.width) + " x " +
               std::to_string(sides.height) + " pixels; a picture may have at most " +
               std::to_string(export_::kMaxAnimationSide) + " pixels on a side and " +
               std::to_string(export_::kMaxAnimationPixels) + " in all";
    return false;
  }
  // Every value below is within the picture's sides, so it fits in 32 bits.
  *layout = ContactLayout{};
  layout->count = request.count;
  layout->frame_width = request.frame_width;
  layout->frame_height = request.frame_height;
  layout->scale = request.scale;
  layout->columns = static_cast<std::int32_t>(columns);
  layout->rows = static_cast<std::int32_t>((count + columns - 1) / columns);
  layout->cell_width = static_cast<std::int32_t>(cell_width);
  layout->cell_height = static_cast<std::int32_t>(cell_height);
  layout->column_width = static_cast<std::int32_t>(column_width);
  layout->row_height = static_cast<std::int32_t>(row_height);
  // Same condition as the label space in row_height, so LabelY points into reserved room only when
  // this is set.
  layout->labels = request.label_width > 0;
  layout->width = static_cast<std::int32_t>(sides.width);
  layout->height = static_cast<std::int32_t>(sides.height);
  return true;
}

}  // namespace tamblin::cli
