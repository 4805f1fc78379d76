// The sheet packer: no two rectangles overlap or come closer than the padding, all lie on the
// sheet, and the sheet is small.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "sheet/rect_packer.h"

namespace tamblin::sheet {
namespace {

// Every placement has its size, lies on the sheet, and keeps `padding` from every other.
void ExpectSoundPacking(const std::vector<PackSize>& sizes, std::int32_t padding,
                        const PackedSheet& sheet) {
  ASSERT_EQ(sheet.places.size(), sizes.size());
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    const sprite::Rect& a = sheet.places[i];
    EXPECT_EQ(a.w, sizes[i].w);
    EXPECT_EQ(a.h, sizes[i].h);
    EXPECT_GE(a.x, 0);
    EXPECT_GE(a.y, 0);
    EXPECT_LE(a.x + a.w, sheet.width);
    EXPECT_LE(a.y + a.h, sheet.height);
    for (std::size_t j = i + 1; j < sizes.size(); ++j) {
      const sprite::Rect& b = sheet.places[j];
      const bool apart = a.x + a.w + padding <= b.x || b.x + b.w + padding <= a.x ||
                         a.y + a.h + padding <= b.y || b.y + b.h + padding <= a.y;
      EXPECT_TRUE(apart) << "rectangles " << i << " and " << j;
    }
  }
}

std::int64_t AreaOf(const std::vector<PackSize>& sizes) {
  std::int64_t area = 0;
  for (const PackSize& size : sizes) area += std::int64_t{size.w} * size.h;
  return area;
}

// Frames trimmed to a walking figure: about one size, a little different each.
std::vector<PackSize> TrimmedFrames(std::uint32_t seed, int count) {
  std::mt19937 random(seed);
  std::vector<PackSize> sizes;
  for (int i = 0; i < count; ++i) {
    sizes.push_back({30 + static_cast<std::int32_t>(random() % 35),
                     100 + static_cast<std::int32_t>(random() % 29)});
  }
  return sizes;
}

TEST(RectPackerTest, PlacementsNeverOverlapAndKeepThePadding) {
  for (const std::uint32_t seed : {1u, 2u, 3u}) {
    std::mt19937 random(seed);
    std::vector<PackSize> sizes;
    for (int i = 0; i < 60; ++i) {
      sizes.push_back({1 + static_cast<std::int32_t>(random() % 90),
                       1 + static_cast<std::int32_t>(random() % 70)});
    }
    for (const std::int32_t padding : {0, 3}) {
      SCOPED_TRACE(testing::Message() << "seed " << seed << ", padding " << padding);
      PackedSheet sheet;
      ASSERT_TRUE(PackRectangles(sizes, padding, false, 4096, &sheet));
      ExpectSoundPacking(sizes, padding, sheet);
    }
  }
}

TEST(RectPackerTest, SheetsStaySmall) {
  // Equal squares fill a square sheet exactly.
  const std::vector<PackSize> squares(16, PackSize{10, 10});
  PackedSheet sheet;
  ASSERT_TRUE(PackRectangles(squares, 0, false, 4096, &sheet));
  EXPECT_EQ(std::int64_t{sheet.width} * sheet.height, AreaOf(squares));
  ExpectSoundPacking(squares, 0, sheet);
  // Trimmed walking frames waste less than a quarter.
  for (const int count : {8, 12, 40}) {
    const std::vector<PackSize> frames = TrimmedFrames(static_cast<std::uint32_t>(count), count);
    ASSERT_TRUE(PackRectangles(frames, 0, false, 4096, &sheet));
    ExpectSoundPacking(frames, 0, sheet);
    EXPECT_LE(double(sheet.width) * sheet.height, 1.25 * double(AreaOf(frames))) << count;
  }
  // One rectangle is its own sheet.
  const std::vector<PackSize> one{{7, 300}};
  ASSERT_TRUE(PackRectangles(one, 5, false, 4096, &sheet));
  EXPECT_EQ(sheet.width, 7);
  EXPECT_EQ(sheet.height, 300);
}

TEST(RectPackerTest, PowerOfTwoSides) {
  const std::vector<PackSize> frames = TrimmedFrames(9, 12);
  PackedSheet sheet;
  ASSERT_TRUE(PackRectangles(frames, 1, true, 4096, &sheet));
  ExpectSoundPacking(frames, 1, sheet);
  EXPECT_EQ(sheet.width & (sheet.width - 1), 0) << sheet.width;
  EXPECT_EQ(sheet.height & (sheet.height - 1), 0) << sheet.height;
}

TEST(RectPackerTest, RefusesWhatCannotBePacked) {
  PackedSheet sheet;
  EXPECT_FALSE(PackRectangles({}, 0, false, 4096, &sheet));
  const std::vector<PackSize> empty_one{{0, 5}};
  EXPECT_FALSE(PackRectangles(empty_one, 0, false, 4096, &sheet));
  const std::vector<PackSize> too_wide{{5000, 5}};
  EXPECT_FALSE(PackRectangles(too_wide, 0, false, 4096, &sheet));
  // Each fits, all together do not.
  const std::vector<PackSize> many(5, PackSize{60, 60});
  EXPECT_FALSE(PackRectangles(many, 0, false, 100, &sheet));
  EXPECT_TRUE(PackRectangles(many, 0, false, 180, &sheet));
}

}  // namespace
}  // namespace tamblin::sheet
