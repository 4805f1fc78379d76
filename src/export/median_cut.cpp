/*
 * Reduces a list of counted colours to a small palette and finds the palette entry nearest to a
 * colour. MedianCutPalette works on its own copy of the list, in which each Box is a run; cutting
 * a box sorts its run and divides it in two, so the boxes together cover the whole list without
 * overlapping. Measure tells which box to cut and along which channel, and MeanColour turns the
 * finished boxes into palette entries.
 */
#include "export/median_cut.h"

#include <algorithm>
#include <array>
#include <limits>

namespace tamblin::export_ {

namespace {

// Signed, so that NearestEntry can subtract one channel from another. The top byte of the word is
// ignored.
std::int32_t Channel(std::uint32_t rgb, int channel) {
  return static_cast<std::int32_t>((rgb >> (16 - 8 * channel)) & 0xffu);
}

// A run [begin, end) of the colour list.
struct Box {
  std::size_t begin = 0;
  std::size_t end = 0;
  int widest = 0;         // the channel (0 red, 1 green, 2 blue) with the largest span
  std::int32_t span = 0;  // its span; 0 for a box of one colour
};

// The range must hold at least one colour, or the spans come out as -255. Of equal spans the
// earlier channel is kept.
Box Measure(const std::vector<ColourCount>& colours, std::size_t begin, std::size_t end) {
  std::array<std::int32_t, 3> low{255, 255, 255};
  std::array<std::int32_t, 3> high{0, 0, 0};
  for (std::size_t i = begin; i < end; ++i) {
    for (int c = 0; c < 3; ++c) {
      low[c] = std::min(low[c], Channel(colours[i].rgb, c));
      high[c] = std::max(high[c], Channel(colours[i].rgb, c));
    }
  }
  Box box{begin, end, 0, high[0] - low[0]};
  for (int c = 1; c < 3; ++c) {
    if (high[c] - low[c] > box.span) box = {begin, end, c, high[c] - low[c]};
  }
  return box;
}

std::uint32_t MeanColour(const std::vector<ColourCount>& colours, const Box& box) {
  std::array<std::uint64_t, 3> sum{};
  std::uint64_t pixels = 0;
  for (std::size_t i = box.begin; i < box.end; ++i) {
    // A colour counted 0 times still weighs: its box would otherwise have no mean.
    const std::uint64_t weight = std::max<std::uint32_t>(colours[i].count, 1);
    for (int c = 0; c < 3; ++c)
      sum[c] += weight * static_cast<std::uint64_t>(Channel(colours[i].rgb, c));
    pixels += weight;
  }
  std::uint32_t rgb = 0;
  for (int c = 0; c < 3; ++c) {
    // Half the weight is added to round to the nearest: red 10 on 3 pixels and red 20 on 1 give
    // (50 + 2) / 4 = 13.
    rgb |= static_cast<std::uint32_t>((sum[c] + pixels / 2) / pixels) << (16 - 8 * c);
  }
  return rgb;
}

}  // namespace

std::vector<std::uint32_t> MedianCutPalette(std::span<const ColourCount> given, std::size_t most) {
  std::vector<std::uint32_t> palette;
  if (given.empty() || most == 0) return palette;
  if (given.size() <= most) {
    for (const ColourCount& colour : given) palette.push_back(colour.rgb & 0xffffffu);
    return palette;
  }
  std::vector<ColourCount> colours(given.begin(), given.end());
  std::vector<Box> boxes{Measure(colours, 0, colours.size())};
  while (boxes.size() < most) {
    const auto widest = std::max_element(
        boxes.begin(), boxes.end(), [](const Box& a, const Box& b) { return a.span < b.span; });
    // When even the widest box spans 0, no box holds two different colours, and the palette stays
    // shorter than `most`.
    if (widest->span == 0) break;
    // A copy, because *widest is overwritten with the lower half while the old bounds are still
    // needed for the upper one.
    const Box box = *widest;
    const int c = box.widest;
    std::sort(colours.begin() + static_cast<std::ptrdiff_t>(box.begin),
              colours.begin() + static_cast<std::ptrdiff_t>(box.end),
              [c](const ColourCount& a, const ColourCount& b) {
                return Channel(a.rgb, c) < Channel(b.rgb, c);
              });
    std::uint64_t total = 0;
    for (std::size_t i = box.begin; i < box.end; ++i) total += colours[i].count;
    // The first colour past half of the box's pixels starts the upper half; both halves keep
    // at least one colour.
    std::uint64_t below = 0;
    std::size_t split = box.begin + 1;
    // Counts 1, 1, 6, 2 total 10: `below` reaches 8 at the third colour, so the split leaves three
    // colours below and one above. The loop stops short of the last colour, which keeps the upper
    // half from being empty.
    for (std::size_t i = box.begin; i + 1 < box.end; ++i) {
      below += colours[i].count;
      split = i + 1;
      if (2 * below >= total) break;
    }
    *widest = Measure(colours, box.begin, split);
    // Comes after the write through `widest`, since push_back may move the boxes and leave that
    // iterator dangling.
    boxes.push_back(Measure(colours, split, box.end));
  }
  for (const Box& box : boxes) palette.push_back(MeanColour(colours, box));
  return palette;
}

std::size_t NearestEntry(std::span<const std::uint32_t> palette, std::uint32_t rgb) {
  std::size_t nearest = 0;
  // The largest possible distance is 3 * 255 * 255 = 195075, so the first entry always replaces
  // this start value.
  std::int32_t best = std::numeric_limits<std::int32_t>::max();
  for (std::size_t i = 0; i < palette.size(); ++i) {
    std::int32_t distance = 0;
    for (int c = 0; c < 3; ++c) {
      const std::int32_t d = Channel(palette[i], c) - Channel(rgb, c);
      distance += d * d;
    }
    if (distance < best) {
      best = distance;
      nearest = i;
    }
  }
  return nearest;
}

}  // namespace tamblin::export_
