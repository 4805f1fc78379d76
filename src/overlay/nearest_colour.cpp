/*
 * Searches the colour table linearly by squared distance; no root is needed, since only the order
 * of distances matters.
 */
#include "overlay/nearest_colour.h"

namespace tamblin::overlay {

std::uint8_t NearestColour(const common::RgbQuad* colours, std::uint32_t rgb) {
  const std::int32_t red = (rgb >> 16) & 0xFF;
  const std::int32_t green = (rgb >> 8) & 0xFF;
  const std::int32_t blue = rgb & 0xFF;
  std::int32_t best = 0;
  // A distance is at most 3 * 255 * 255 = 195075, so entry 0 always replaces this.
  std::int32_t best_distance = INT32_MAX;
  for (std::int32_t i = 0; i < 256; ++i) {
    const std::int32_t dr = colours[i].red - red;
    const std::int32_t dg = colours[i].green - green;
    const std::int32_t db = colours[i].blue - blue;
    const std::int32_t distance = dr * dr + dg * dg + db * db;
    if (distance < best_distance) {
      best = i;
      best_distance = distance;
      // Nothing later can be nearer than an exact match.
      if (distance == 0) break;
    }
  }
  return static_cast<std::uint8_t>(best);
}

}  // namespace tamblin::overlay
