#pragma once

#include <cstdint>
#include <vector>

#include "sheet/frame_placement.h"

namespace tamblin::picture {
struct PicStruct;
}

namespace tamblin::sheet {

// Frames in equal cells: cell (c, r) starts at (margin + c (cell_width + spacing),
// margin + r (cell_height + spacing)); only cells wholly on the sheet are frames, read left to
// right, then top to bottom. Validation has kept the sizes to 1..2048 and the rest to 0 or more.
struct GridCells {
  std::int32_t cell_width;
  std::int32_t cell_height;
  std::int32_t margin;
  std::int32_t spacing;
  std::int32_t count;  // cells that are frames; 0: every cell up to the last one not empty
};

// A grid may cut at most this many frames, so tiny cells on a large sheet cannot exhaust memory.
inline constexpr std::int64_t kMaxGridFrames = 65536;

enum class GridPlan {
  Cells,            // `cells` holds the frames' places
  SettingsRefused,  // the [Frames] values do not suit this sheet; the message names the key
  NoFrames,         // every cell is empty (all key colour)
};

// Plans the frames of the grid on a loaded sheet (one frame node, rows top-down, key colour at
// index 0). A cell is empty when all its pixels are 0. Every outcome but Cells has shown its
// error box.
GridPlan PlanGridCells(const picture::PicStruct* pic, const GridCells& grid,
                       std::vector<FramePlacement>* cells);

}  // namespace tamblin::sheet
