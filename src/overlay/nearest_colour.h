#pragma once

#include <cstdint>

#include "common/bitmap_info.h"

namespace tamblin::overlay {

// The index of the entry of the 256-entry colour table nearest to `rgb` (0x00RRGGBB), by the
// sum of the squared channel differences; the lowest such index where several are as near.
std::uint8_t NearestColour(const common::RgbQuad* colours, std::uint32_t rgb);

// An entry of the colour table as 0x00RRGGBB.
constexpr std::uint32_t EntryRgb(const common::RgbQuad& entry) {
  return std::uint32_t{entry.red} << 16 | std::uint32_t{entry.green} << 8 | entry.blue;
}

}  // namespace tamblin::overlay
