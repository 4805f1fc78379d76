#pragma once

#include <cstddef>
#include <cstdint>

#include "common/bitmap_info.h"

namespace tamblin::animation {

// Trades colour index 0 and `key` in `count` pixel bytes: a 0 becomes the key and the key 0.
void SwapIndexInPixels(std::uint8_t* pixels, std::size_t count, std::uint8_t key);

// Trades the blue, green and red bytes of colour-table entries 0 and `key`; the fourth bytes
// stay where they are.
void SwapColourEntries(common::RgbQuad* colours, std::uint8_t key);

}  // namespace tamblin::animation
