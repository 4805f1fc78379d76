/*
 * Turns grid settings into a list of frame rectangles on a loaded sheet. The settings are checked
 * first, from the size of one cell through margin and count to the frame limit, and the first that
 * does not suit ends the plan with a message. Pixels are read only when no count was given, to
 * find the last cell that is drawn. The list is filled at the very end, so after a refusal it is
 * empty.
 */
#include "sheet/grid_cells.h"

#include <cstddef>
#include <string>

#include "common/message_box.h"
#include "picture/pic_struct.h"
#include "sheet/true_colour_cut.h"

namespace tamblin::sheet {

namespace {

// Cells wholly on a side of `sheet` pixels.
std::int64_t CellsAcross(std::int64_t sheet, std::int64_t margin, std::int64_t cell,
                         std::int64_t spacing) {
  // The division below truncates towards zero, so a side one pixel too short would give 0 + 1
  // cells without this test.
  if (sheet < margin + cell) return 0;
  // The first cell needs no spacing, each further one takes cell + spacing. A side of 100 with
  // margin 2, cells of 16 and spacing 1 gives 82 / 17 + 1 = 5 cells; the fifth ends at 86 and a
  // sixth would need 103.
  return (sheet - margin - cell) / (cell + spacing) + 1;
}

bool CellIsEmpty(const picture::PicStruct* pic, const FramePlacement& cell) {
  const std::uint8_t* sheet = pic->first_frame->data;
  const std::size_t stride = static_cast<std::size_t>(pic->stride);
  if (pic->bytes_per_pixel == 4) {
    // A true-colour cell is empty where an 8-bit one is: every pixel would be keyed transparent.
    for (std::int32_t r = 0; r < cell.h; ++r) {
      // The stride counts pixels, not bytes, so the whole offset is multiplied by 4.
      const std::uint8_t* row =
          sheet + (static_cast<std::size_t>(cell.y + r) * stride + cell.x) * 4;
      for (std::int32_t c = 0; c < cell.w; ++c) {
        if (!SheetPixelIsKey32(row + 4 * c)) return false;
      }
    }
    return true;
  }
  for (std::int32_t r = 0; r < cell.h; ++r) {
    const std::uint8_t* row = sheet + static_cast<std::size_t>(cell.y + r) * stride + cell.x;
    for (std::int32_t c = 0; c < cell.w; ++c) {
      if (row[c] != 0) return false;
    }
  }
  return true;
}

GridPlan RefuseKey(const std::string& text) {
  common::ErrorBox("[Frames] " + text);
  return GridPlan::SettingsRefused;
}

std::string Size(std::int64_t w, std::int64_t h) {
  return std::to_string(w) + " x " + std::to_string(h);
}

}  // namespace

GridPlan PlanGridCells(const picture::PicStruct* pic, const GridCells& grid,
                       std::vector<FramePlacement>* cells) {
  cells->clear();
  const std::string sheet_size = Size(pic->width, pic->height);
  if (grid.cell_width > pic->width) {
    return RefuseKey("cell_width: a cell " + std::to_string(grid.cell_width) +
                     " pixels wide does not fit on the " + sheet_size + " sheet");
  }
  if (grid.cell_height > pic->height) {
    return RefuseKey("cell_height: a cell " + std::to_string(grid.cell_height) +
                     " pixels high does not fit on the " + sheet_size + " sheet");
  }
  const std::int64_t columns = CellsAcross(pic->width, grid.margin, grid.cell_width, grid.spacing);
  const std::int64_t rows = CellsAcross(pic->height, grid.margin, grid.cell_height, grid.spacing);
  // A single cell is known to fit the sheet by now, so a zero can only come from the margin, and
  // the message names that key.
  if (columns == 0 || rows == 0) {
    return RefuseKey("margin: after a margin of " + std::to_string(grid.margin) + " no cell of " +
                     Size(grid.cell_width, grid.cell_height) + " fits on the " + sheet_size +
                     " sheet");
  }
  const std::int64_t total = columns * rows;
  if (grid.count > total) {
    return RefuseKey("count: the sheet holds " + std::to_string(total) + " cells, not " +
                     std::to_string(grid.count));
  }
  const std::int64_t wanted = grid.count > 0 ? grid.count : total;
  // The limit is held against the cells before empty ones are dropped from the end, which also
  // bounds the search for the last drawn cell.
  if (wanted > kMaxGridFrames) {
    return RefuseKey("cell_width, cell_height: " + std::to_string(wanted) +
                     " cells are more frames than the " + std::to_string(kMaxGridFrames) +
                     " a grid may have");
  }

  // Index 7 on a grid of 5 columns is column 2, row 1; with margin 2, cells of 16 and spacing 1 it
  // starts at (36, 19).
  const auto place = [&](std::int64_t index) {
    const std::int64_t c = index % columns;
    const std::int64_t r = index / columns;
    return FramePlacement{
        static_cast<std::int32_t>(grid.margin + c * (grid.cell_width + grid.spacing)),
        static_cast<std::int32_t>(grid.margin + r * (grid.cell_height + grid.spacing)),
        grid.cell_width,
        grid.cell_height,
        0,
        0};
  };
  std::int64_t frames = wanted;
  // A count given in the settings is taken as it stands: its empty cells stay frames, even at the
  // end.
  if (grid.count == 0) {
    // Trailing empty cells are no frames; the empty ones between drawn cells are kept, since
    // they hold their place in the animation's timing.
    while (frames > 0 && CellIsEmpty(pic, place(frames - 1))) --frames;
    if (frames == 0) {
      common::ErrorBox("No animation-frames on picture!");
      return GridPlan::NoFrames;
    }
  }
  cells->reserve(static_cast<std::size_t>(frames));
  for (std::int64_t i = 0; i < frames; ++i) cells->push_back(place(i));
  return GridPlan::Cells;
}

}  // namespace tamblin::sheet
