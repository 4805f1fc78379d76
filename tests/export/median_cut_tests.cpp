// The GIF's reduction of a true-colour picture: median cut keeps few colours as they are, never
// gives more than asked for, and splits where the pixels lie.
#include "export/median_cut.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace tamblin::export_ {
namespace {

TEST(MedianCutTest, FewColoursStayAndManyBecomeAtMostTheLimit) {
  EXPECT_TRUE(MedianCutPalette({}, 256).empty());
  const std::vector<ColourCount> three = {{0x102030, 5}, {0xFFFFFF, 1}, {0x000000, 9}};
  EXPECT_EQ(MedianCutPalette(three, 256),
            (std::vector<std::uint32_t>{0x102030, 0xFFFFFF, 0x000000}));
  // A grey ramp of 1000 pixels in 256 levels and a red one: the limit, and every colour near
  // one of them.
  std::vector<ColourCount> ramp;
  for (std::uint32_t v = 0; v < 256; ++v) {
    ramp.push_back({v * 0x010101u, 3});
    ramp.push_back({v << 16, 1});
  }
  for (const std::size_t most : {1u, 2u, 17u, 256u}) {
    const std::vector<std::uint32_t> palette = MedianCutPalette(ramp, most);
    EXPECT_EQ(palette.size(), most);
    if (most == 256) {
      for (const ColourCount& colour : ramp) {
        const std::uint32_t near = palette[NearestEntry(palette, colour.rgb)];
        for (int shift : {0, 8, 16}) {
          EXPECT_LE(std::abs(static_cast<int>((near >> shift) & 0xff) -
                             static_cast<int>((colour.rgb >> shift) & 0xff)),
                    2)
              << std::hex << colour.rgb;
        }
      }
    }
  }
}

TEST(MedianCutTest, TwoClustersGiveTheirPixelWeightedMeans) {
  // Dark colours and light ones: two boxes, each the mean of its pixels (rounded).
  const std::vector<ColourCount> colours = {
      {0x000000, 3}, {0x080808, 1}, {0xF0F0F0, 2}, {0xFEFEFE, 2}};
  std::vector<std::uint32_t> palette = MedianCutPalette(colours, 2);
  std::sort(palette.begin(), palette.end());
  EXPECT_EQ(palette, (std::vector<std::uint32_t>{0x020202, 0xF7F7F7}));
  EXPECT_EQ(NearestEntry(palette, 0x202020), 0u);
  EXPECT_EQ(NearestEntry(palette, 0xC0C0C0), 1u);
}

}  // namespace
}  // namespace tamblin::export_
