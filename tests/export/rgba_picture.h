#pragma once
// Pictures as the tests compare them: 8-bit RGBA, rows back to back, and the sequences of
// pictures an animation shows, each for how long.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace tamblin::test {

struct RgbaPicture {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<std::uint8_t> rgba;

  // A fully transparent pixel shows nothing, whatever colour it holds: they all compare alike.
  void ClearTransparentColours() {
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
      if (rgba[i + 3] == 0) rgba[i] = rgba[i + 1] = rgba[i + 2] = 0;
    }
  }
  bool operator==(const RgbaPicture&) const = default;
};

struct ShownPicture {
  RgbaPicture picture;
  std::uint64_t ms = 0;
  bool operator==(const ShownPicture&) const = default;
};

// What a viewer shows, one entry per stretch of time in which the picture stays the same:
// neighbours alike are joined and their times added, so two ways of writing the same
// animation compare alike.
using Timeline = std::vector<ShownPicture>;

inline Timeline Joined(const Timeline& shown) {
  Timeline joined;
  for (ShownPicture entry : shown) {
    entry.picture.ClearTransparentColours();
    if (!joined.empty() && joined.back().picture == entry.picture) {
      joined.back().ms += entry.ms;
    } else {
      joined.push_back(std::move(entry));
    }
  }
  return joined;
}

// For failure messages: the times, and where the first pictures that differ differ.
inline std::string DescribeDifference(const Timeline& expected, const Timeline& actual) {
  std::string text = "expected " + std::to_string(expected.size()) + " pictures, got " +
                     std::to_string(actual.size()) + "\n  times expected:";
  for (const ShownPicture& entry : expected) text += " " + std::to_string(entry.ms);
  text += "\n  times got:     ";
  for (const ShownPicture& entry : actual) text += " " + std::to_string(entry.ms);
  for (std::size_t i = 0; i < expected.size() && i < actual.size(); ++i) {
    const RgbaPicture& a = expected[i].picture;
    const RgbaPicture& b = actual[i].picture;
    if (a == b) continue;
    text += "\n  picture " + std::to_string(i) + " differs";
    if (a.width != b.width || a.height != b.height) {
      text += " in size";
      break;
    }
    for (std::size_t p = 0; p + 3 < a.rgba.size(); p += 4) {
      if (std::equal(a.rgba.begin() + p, a.rgba.begin() + p + 4, b.rgba.begin() + p)) continue;
      const std::size_t pixel = p / 4;
      text += " first at (" + std::to_string(pixel % a.width) + ", " +
              std::to_string(pixel / a.width) + ")";
      break;
    }
    break;
  }
  return text;
}

}  // namespace tamblin::test
