// The one clipping routine behind the blitters, the rectangle copies, the presentation and the
// frame sheet's ClearRect, against a table of rectangles on a 10 x 6 surface.
#include "sprite/surface_clip.h"

#include <gtest/gtest.h>

#include <limits>

#include "common/wrapping.h"

namespace tamblin::sprite {
namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

struct Case {
  const char* what;
  std::int32_t x, y, w, h;
  std::int32_t sw = 10, sh = 6, scale = 1;
  // Expected: visible, then x, y, w, h, cut_top, cut_left, cut_right.
  bool visible = false;
  std::int32_t cx = 0, cy = 0, cw = 0, ch = 0, cut_top = 0, cut_left = 0, cut_right = 0;
};

Case Visible(Case c, std::int32_t cx, std::int32_t cy, std::int32_t cw, std::int32_t ch,
             std::int32_t cut_top, std::int32_t cut_left, std::int32_t cut_right) {
  c.visible = true;
  c.cx = cx;
  c.cy = cy;
  c.cw = cw;
  c.ch = ch;
  c.cut_top = cut_top;
  c.cut_left = cut_left;
  c.cut_right = cut_right;
  return c;
}

Case Scaled(Case c, std::int32_t sw, std::int32_t sh, std::int32_t scale) {
  c.sw = sw;
  c.sh = sh;
  c.scale = scale;
  return c;
}

TEST(ClipToSurface, TableOfRectangles) {
  const Case cases[] = {
      Visible({"inside", 2, 1, 3, 2}, 2, 1, 3, 2, 0, 0, 0),
      Visible({"the whole surface exactly", 0, 0, 10, 6}, 0, 0, 10, 6, 0, 0, 0),
      Visible({"larger than the surface", -3, -2, 20, 20}, 0, 0, 10, 6, 2, 3, 7),
      Visible({"over the left edge", -2, 1, 5, 2}, 0, 1, 3, 2, 0, 2, 0),
      Visible({"over the top edge", 1, -4, 2, 5}, 1, 0, 2, 1, 4, 0, 0),
      Visible({"over the right edge", 8, 1, 5, 2}, 8, 1, 2, 2, 0, 0, 3),
      Visible({"over the bottom edge", 1, 5, 2, 4}, 1, 5, 2, 1, 0, 0, 0),
      Visible({"one pixel in the far corner", 9, 5, 1, 1}, 9, 5, 1, 1, 0, 0, 0),
      {"ends on the left edge", -3, 0, 3, 2},
      {"ends on the top edge", 0, -2, 3, 2},
      {"starts on the right edge", 10, 0, 3, 2},
      {"starts on the bottom edge", 0, 6, 3, 2},
      {"zero width", 1, 1, 0, 2},
      {"negative height", 1, 1, 2, -1},
      {"empty surface", 0, 0, 2, 2, 0, 6},
      {"negative surface", 0, 0, 2, 2, 10, -6},
      // Nothing of this wraps: x + w is taken in 64 bits.
      {"right end beyond 32 bits", kMax - 1, 0, kMax, 2},
      Visible({"left end near the 32-bit minimum", kMin + 5, 0, kMax, 2}, 0, 0, 4, 2, 0, kMax - 4,
              0),
      {"left end at the 32-bit minimum", kMin, 0, kMax, 2},
      Visible({"widest rectangle from 0", 0, 0, kMax, kMax}, 0, 0, 10, 6, 0, 0, kMax - 10),
      {"far right, still wider than the gap", kMax - 5, 0, 40, 2},
      // Doubled: a column or row counts when one of its window pixels is shown.
      Visible(Scaled({"doubled, odd window", 0, 0, 10, 10}, 7, 5, 2), 0, 0, 4, 3, 0, 0, 6),
      Visible(Scaled({"doubled, last half column", 3, 2, 1, 1}, 7, 5, 2), 3, 2, 1, 1, 0, 0, 0),
      {"doubled, just past the window", 4, 0, 1, 1, 7, 5, 2},
      Visible(Scaled({"doubled, even window", -1, 1, 9, 9}, 8, 6, 2), 0, 1, 4, 2, 0, 1, 4),
      // Zoomed by 8: a window of 20 x 9 shows columns 0..2 (the third one 4 pixels wide) and
      // rows 0..1 (the second one pixel high).
      Visible(Scaled({"zoomed by 8, partial blocks", -1, 0, 10, 10}, 20, 9, 8), 0, 0, 3, 2, 0, 1,
              6),
      {"zoomed by 8, just past the window", 3, 0, 1, 1, 20, 9, 8},
      {"zero scale", 0, 0, 2, 2, 10, 6, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const SurfaceClip clip = ClipToSurface(c.x, c.y, c.w, c.h, c.sw, c.sh, c.scale);
    ASSERT_EQ(clip.visible, c.visible);
    if (!c.visible) continue;
    EXPECT_EQ(clip.x, c.cx);
    EXPECT_EQ(clip.y, c.cy);
    EXPECT_EQ(clip.w, c.cw);
    EXPECT_EQ(clip.h, c.ch);
    EXPECT_EQ(clip.cut_top, c.cut_top);
    EXPECT_EQ(clip.cut_left, c.cut_left);
    EXPECT_EQ(clip.cut_right, c.cut_right);
  }
}

TEST(ClampToInt32, SaturatesAtBothEnds) {
  const struct {
    std::int64_t value;
    std::int32_t clamped;
  } cases[] = {
      {0, 0},
      {-7, -7},
      {kMax, kMax},
      {std::int64_t{kMax} + 1, kMax},
      {std::numeric_limits<std::int64_t>::max(), kMax},
      {kMin, kMin},
      {std::int64_t{kMin} - 1, kMin},
      {std::numeric_limits<std::int64_t>::min(), kMin},
  };
  for (const auto& c : cases) EXPECT_EQ(common::ClampToInt32(c.value), c.clamped) << c.value;
}

}  // namespace
}  // namespace tamblin::sprite
