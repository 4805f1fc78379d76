#pragma once

#include <cstdint>
#include <vector>

namespace tamblin::samples {

// The walking figure of the grid sheet as files of the pixel editor's own format, each 80 x 144
// with twelve frames (cells 0 to 7 the walk, 100 ms each; 8 to 11 the figure breathing, 400,
// 200, 400, 200 ms), the figure's cels cut to its bounds, and a ground of tiles.
inline constexpr std::int32_t kAseWidth = 80;
inline constexpr std::int32_t kAseHeight = 144;
// Where the grid cell's top-left pixel lands on the canvas.
inline constexpr std::int32_t kAseFigureLeft = 8;
inline constexpr std::int32_t kAseFigureTop = 2;

// walk_layers.aseprite, RGBA: a sky background, a tilemap ground, a multiply shadow, the figure
// in a group with a screen glow, a soft-light and a colour layer, a hidden layer of notes; tags
// in all four directions.
std::vector<std::uint8_t> WalkLayersAseprite();

// walk_indexed.aseprite, 8-bit with the sheet's palette (transparent index 0): a tilemap ground
// and the figure, normal at full opacity, so its frames compose in palette indices exactly.
std::vector<std::uint8_t> WalkIndexedAseprite();

}  // namespace tamblin::samples
