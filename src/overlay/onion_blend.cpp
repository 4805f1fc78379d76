/*
 * Integer arithmetic that fades onion frames by distance and mixes their pixels channel by
 * channel.
 */
#include "overlay/onion_blend.h"

#include <algorithm>

namespace tamblin::overlay {

std::int32_t OnionOpacity(std::int32_t distance) {
  if (distance < 1 || distance > 8) return 0;
  // Distance 1 gives 128, 2 gives 64, 8 gives 1.
  return 128 >> (distance - 1);
}

std::uint32_t OnionBlend(std::uint32_t below, std::uint32_t frame, std::uint32_t tint,
                         std::int32_t opacity) {
  const std::uint32_t alpha = static_cast<std::uint32_t>(std::clamp(opacity, 0, 256));
  std::uint32_t result = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const std::uint32_t b = (below >> shift) & 0xFF;
    const std::uint32_t tinted = (((frame >> shift) & 0xFF) + ((tint >> shift) & 0xFF) + 1) / 2;
    // The weights add up to 256 and 128 rounds, so the most is (255 * 256 + 128) >> 8 = 255 and no
    // channel spills into the next.
    result |= ((b * (256 - alpha) + tinted * alpha + 128) >> 8) << shift;
  }
  return result;
}

}  // namespace tamblin::overlay
