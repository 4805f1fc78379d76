/*
 * Reduces the recommended row order to a sign, but only when queried: -5 gives -1, while 0 and 7
 * give 1.
 */
#include "display/orientation.h"

namespace tamblin::display {

namespace {
std::int32_t recommended_orientation = -1;
}  // namespace

std::int32_t orientation = 0;

std::int32_t QueryOrientation() {
  orientation = recommended_orientation < 0 ? -1 : 1;
  return orientation;
}

void SetRecommendedOrientation(std::int32_t recommended) { recommended_orientation = recommended; }

void ResetSystemPalette() {}

}  // namespace tamblin::display
