/*
 * Exchanges a key index with index 0 in pixels and colour table; doing both keeps each pixel's
 * colour.
 */
#include "animation/index_swap.h"

#include <utility>

namespace tamblin::animation {

void SwapIndexInPixels(std::uint8_t* pixels, std::size_t count, std::uint8_t key) {
  for (std::size_t i = 0; i < count; ++i) {
    if (pixels[i] == 0) {
      pixels[i] = key;
    } else if (pixels[i] == key) {
      // Must stay an else branch: a separate test would turn new keys back to 0.
      pixels[i] = 0;
    }
  }
}

void SwapColourEntries(common::RgbQuad* colours, std::uint8_t key) {
  std::swap(colours[0].blue, colours[key].blue);
  std::swap(colours[0].green, colours[key].green);
  std::swap(colours[0].red, colours[key].red);
}

}  // namespace tamblin::animation
