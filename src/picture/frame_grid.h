#pragma once

#include <cstdint>

namespace tamblin::picture {

// Where a reader lays the frames of a file of several frames in its one image: `columns` frames
// side by side in each of `rows` rows, read left to right, then top to bottom, each
// `width` x `height` pixels. While the frames stacked top to bottom stay within the picture's
// height limit they are one column; more frames, or taller ones, go into as few columns as keep
// the rows within it, so that a file whose frames fit the limits one by one is held whenever
// the pixels of them all are not too many. Cells past the last frame (in the last row) hold a
// copy of the first frame, so that they bring no colour and no transparency the frames lack.
struct FrameGrid {
  std::uint32_t columns = 1;
  std::uint32_t rows = 1;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// The grid of `count` frames of width x height pixels, each within the picture's side limit;
// false when the frames are too many for any grid within the limit (no grid is made then).
bool PlanFrameGrid(std::uint32_t width, std::uint32_t height, std::uint32_t count, FrameGrid* grid);

// The grid of `count` frames in `columns` columns of an image of this size, as PlanFrameGrid
// would have laid it out; false when the frames do not fill the image's cells exactly.
bool FrameGridIn(std::uint32_t image_width, std::uint32_t image_height, std::uint32_t count,
                 std::uint32_t columns, FrameGrid* grid);

}  // namespace tamblin::picture
