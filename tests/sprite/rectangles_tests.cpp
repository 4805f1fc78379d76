/*
 * Runs MergeIfOverlap over a table of rectangle pairs and compares both the returned flag and the
 * box. A merge needs a corner of the first rectangle strictly inside the second, and the box is
 * then the smallest rectangle around both.
 */
#include "sprite/rectangles.h"

#include <gtest/gtest.h>

#include <limits>

namespace tamblin::sprite {
namespace {

// Puts right edges past the 32-bit range, such as kMax - 2 + 10.
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

// In the straight moves the first rectangle's corners lie on the second's edge lines: (12, 10)
// shares y = 10, so that overlap does not merge.
TEST(MergeIfOverlap, OnlyACornerStrictlyInsideMerges) {
  const struct {
    Rect r1;
    Rect r2;
    int merged;
    Rect box;
  } cases[] = {
      {{12, 12, 10, 10}, {10, 10, 10, 10}, 1, {10, 10, 12, 12}},
      {{8, 8, 10, 10}, {10, 10, 10, 10}, 1, {8, 8, 12, 12}},    // bottom-right corner inside
      {{15, 5, 10, 10}, {10, 10, 10, 10}, 1, {10, 5, 15, 15}},  // bottom-left corner inside
      {{5, 15, 10, 10}, {10, 10, 10, 10}, 1, {5, 10, 15, 15}},  // top-right corner inside
      {{12, 10, 10, 10}, {10, 10, 10, 10}, 0, {}},              // moved straight right
      {{10, 13, 10, 10}, {10, 10, 10, 10}, 0, {}},              // moved straight down
      {{7, 10, 10, 10}, {10, 10, 10, 10}, 0, {}},               // moved straight left
      {{10, 10, 10, 10}, {10, 10, 10, 10}, 0, {}},              // equal
      {{0, 0, 30, 30}, {10, 10, 5, 5}, 0, {}},                  // rectangle 2 inside rectangle 1
      {{40, 40, 5, 5}, {10, 10, 10, 10}, 0, {}},                // apart
      {{kMax - 2, 0, 10, 10}, {kMax - 5, -5, kMax, 10}, 1, {kMax - 5, -5, kMax, 15}},
  };
  for (const auto& c : cases) {
    // Four values that no merged case expects, so a box written without a merge shows up.
    const Rect untouched{-1, -2, -3, -4};
    Rect box = untouched;
    EXPECT_EQ(MergeIfOverlap(c.r1, c.r2, &box), c.merged) << c.r1.x << "," << c.r1.y;
    const Rect want = c.merged ? c.box : untouched;
    EXPECT_EQ(box.x, want.x);
    EXPECT_EQ(box.y, want.y);
    EXPECT_EQ(box.w, want.w);
    EXPECT_EQ(box.h, want.h);
  }
}

}  // namespace
}  // namespace tamblin::sprite
