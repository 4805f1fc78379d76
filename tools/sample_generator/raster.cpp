/*
 * Integer trigonometry and shape filling that know nothing of any picture: ThickLine draws through
 * FillDisc, which hands each covered pixel to the caller's plot.
 */
#include "raster.h"

#include <algorithm>
#include <cstdlib>

namespace tamblin::samples {

// For -30 the angle becomes 330, then 150 with a negative sign; p is 4500 and 4096 * 4500 / 36000
// gives 512, so the result is -512.
std::int32_t SinDeg(std::int32_t degrees) {
  std::int32_t a = degrees % 360;
  if (a < 0) a += 360;
  const std::int32_t sign = a >= 180 ? -1 : 1;
  if (a >= 180) a -= 180;
  // Bhaskara's approximation on 0 ... 180 degrees.
  const std::int64_t p = static_cast<std::int64_t>(a) * (180 - a);
  return sign * static_cast<std::int32_t>((4096 * p) / (40500 - p));
}

std::int32_t CosDeg(std::int32_t degrees) { return SinDeg(degrees + 90); }

// Plots a pixel once per disc, but the overlapping discs of ThickLine repeat pixels, which matters
// to a plot that blends.
void FillDisc(std::int32_t cx, std::int32_t cy, std::int32_t radius, const Plot& plot) {
  for (std::int32_t dy = -radius; dy <= radius; ++dy) {
    for (std::int32_t dx = -radius; dx <= radius; ++dx) {
      if (dx * dx + dy * dy <= radius * radius + radius / 2) plot(cx + dx, cy + dy);
    }
  }
}

void ThickLine(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
               std::int32_t radius, const Plot& plot) {
  // Stepping along the longer side keeps neighbouring centres within one pixel on both axes.
  const std::int32_t steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
  if (steps == 0) {
    FillDisc(x0, y0, radius, plot);
    return;
  }
  for (std::int32_t i = 0; i <= steps; ++i) {
    // Rounded to the nearest pixel, halves away from zero.
    const std::int32_t nx = (x1 - x0) * i * 2 / steps;
    const std::int32_t ny = (y1 - y0) * i * 2 / steps;
    FillDisc(x0 + (nx + (nx > 0 ? 1 : 0)) / 2, y0 + (ny + (ny > 0 ? 1 : 0)) / 2, radius, plot);
  }
}

}  // namespace tamblin::samples
