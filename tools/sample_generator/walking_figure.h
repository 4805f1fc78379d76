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

}  // namespace tamblin::samples
