#pragma once

#include <cstdint>

#include "picture_writers/picture_data.h"

namespace tamblin::samples {

using picture_writers::IndexedPicture;
using picture_writers::Rgb;
using picture_writers::RgbPicture;

// The frame sheet Gehen.pcx: a figure walking to the right in eight phases, two bands of four
// bordered frames on index 0.
inline constexpr std::int32_t kWalkFrameCount = 8;
inline constexpr std::int32_t kWalkFramesPerBand = 4;
inline constexpr std::int32_t kWalkFrameOuterWidth = 66;
inline constexpr std::int32_t kWalkFrameOuterHeight = 130;

// Palette indices of the sheet.
inline constexpr std::uint8_t kSheetBackground = 0;
inline constexpr std::uint8_t kSheetBorder = 1;
// A sky blue for a plain background under the sheet's own palette.
inline constexpr std::uint8_t kSheetSky = 10;

IndexedPicture MakeWalkSheet();

// The same figure on a grid sheet, as pixel-art editors export one: no borders, cells of
// kGridCellWidth x kGridCellHeight from kGridMargin with kGridSpacing between them, four
// across. Cells 0..7 are the walk, cells 8..11 the figure standing and breathing; the
// background is index 0.
inline constexpr std::int32_t kGridCellWidth = kWalkFrameOuterWidth - 2;
inline constexpr std::int32_t kGridCellHeight = kWalkFrameOuterHeight - 2;
inline constexpr std::int32_t kGridMargin = 4;
inline constexpr std::int32_t kGridSpacing = 2;
inline constexpr std::int32_t kGridColumns = 4;
inline constexpr std::int32_t kGridIdleFrames = 4;
IndexedPicture MakeWalkGrid();

// Where cell `index` of the grid sheet starts.
inline std::int32_t GridCellX(std::int32_t index) {
  return kGridMargin + (index % kGridColumns) * (kGridCellWidth + kGridSpacing);
}
inline std::int32_t GridCellY(std::int32_t index) {
  return kGridMargin + (index / kGridColumns) * (kGridCellHeight + kGridSpacing);
}

}  // namespace tamblin::samples
