#include <gtest/gtest.h>

#include "display/zoom.h"

namespace tamblin::display {
namespace {

TEST(Zoom, TheLargestThatFitsTheScreenCountsTheStripBelow) {
  const struct {
    std::int64_t width, height, extra, available_width, available_height;
    std::int32_t expected;
  } cases[] = {
      {320, 200, 0, 800, 600, 2},     // 960 x 600 would be too wide
      {320, 200, 0, 1920, 1040, 5},   // 1600 x 1000
      {320, 200, 41, 1920, 1040, 4},  // 1000 + 41 is too high
      {40, 24, 0, 800, 600, 8},       // never more than 8
      {640, 480, 0, 600, 400, 1},     // not even 1x fits: 1
      {32764, 16383, 0, 1 << 30, 1 << 30, 8},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LargestFittingZoom(c.width, c.height, c.extra, c.available_width, c.available_height),
              c.expected)
        << c.width << "x" << c.height << " +" << c.extra << " in " << c.available_width << "x"
        << c.available_height;
  }
}

TEST(Zoom, WindowSidesStayWithin32767) {
  EXPECT_EQ(LargestZoomForArea(640, 480), 8);
  EXPECT_EQ(LargestZoomForArea(4092, 100), 8);  // 32736
  EXPECT_EQ(LargestZoomForArea(4093, 100), 7);  // its row of 4096 x 8 = 32768 is one too many
  EXPECT_EQ(LargestZoomForArea(100, 4096), 7);
  EXPECT_EQ(LargestZoomForArea(100, 16383), 2);
  EXPECT_EQ(LargestZoomForArea(32764, 1), 1);
  EXPECT_EQ(LargestZoomForArea(0, 0), 8);
}

TEST(Zoom, TheLimitNeverGoesBelowWhatDoubleGives) {
  const struct {
    std::int32_t wanted, fitting;
    bool doubled;
    std::int32_t expected;
  } cases[] = {
      {8, 3, 0, 3}, {2, 3, 0, 2}, {8, 1, 0, 1},
      {8, 1, 1, 2}, {1, 1, 1, 1},  // "-" below 2 with double set is the user's choice
      {0, 8, 0, 1}, {9, 8, 0, 8}, {5, 0, 0, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LimitZoom(c.wanted, c.fitting, c.doubled), c.expected)
        << c.wanted << " " << c.fitting << " " << c.doubled;
  }
}

}  // namespace
}  // namespace tamblin::display
