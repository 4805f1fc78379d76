#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace tamblin::export_ {

// One colour of a picture, 0x00RRGGBB, and how many pixels have it.
struct ColourCount {
  std::uint32_t rgb = 0;
  std::uint32_t count = 0;
};

// At most `most` colours that stand for `colours` (each given once) by median cut: the colours
// start as one box; the box whose widest channel spans the most is split at the pixel-weighted
// median of that channel, until there are `most` boxes or none can be split; each box gives the
// pixel-weighted mean of its colours. Fewer colours than `most` are returned as they are.
std::vector<std::uint32_t> MedianCutPalette(std::span<const ColourCount> colours, std::size_t most);

// The entry of `palette` (not empty) nearest to `rgb` by the sum of the squared channel
// differences; the first of equals.
std::size_t NearestEntry(std::span<const std::uint32_t> palette, std::uint32_t rgb);

}  // namespace tamblin::export_
