/*
 * Checks which pixels reach the screen when a sprite moves over an area. ComposeFrame restores the
 * old place from the clean buffer, draws the sprite into the draw buffer and copies the changed
 * rectangles to the window's screen, where MemoryScreen lists them in order. PresentRect and
 * PaintAnimArea are also tested directly, with clipping, zoom and a refused screen. The last test
 * runs both row orders with both ways of copying and compares the picture pixel by pixel.
 */
#include <vector>

#include "display/area_events.h"
#include "display/composition.h"
#include "display/presentation.h"
#include "support/playback_fixture.h"

namespace tamblin::test {
namespace {
using sprite::Rect;

// Keeps the order of the copies, so the tests also notice when the old and new rectangles are
// swapped.
std::string Describe(const std::vector<Rect>& rects) {
  std::string text;
  for (const Rect& r : rects) {
    text += "(" + std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.w) +
            "," + std::to_string(r.h) + ")";
  }
  return text;
}

class CompositionTest : public PlaybackTest {
 protected:
  // Composes one step with the old position (ox, oy) and the sprite now at (x, y).
  std::string ComposeFrom(int ox, int oy, int x, int y) {
    play_state.old_x = ox;
    play_state.old_y = oy;
    play_state.pos_x = x;
    play_state.pos_y = y;
    // Forgets earlier copies, so the returned text covers this step alone.
    Screen().presented.clear();
    display::ComposeFrame(play_state, anim_area);
    return Describe(Screen().presented);
  }
};

// A corner must lie strictly inside the other rectangle. (110,105) lies inside 100 to 140 by 100
// to 130, so the bounds are 110 + 40 - 100 = 50 wide and 105 + 30 - 100 = 35 high.
TEST_F(CompositionTest, ChangedRectanglesReachTheScreenMergedOnlyWhenACornerIsInside) {
  play_state.anim_pic = MakeSolidAnimation(1, 40, 30);
  MakeArea(644, 200);
  // Diagonal move by less than a frame: one copy of the bounding rectangle.
  EXPECT_EQ(ComposeFrom(100, 100, 110, 105), "(100,100,50,35)");
  // Moved right by the whole width: equal edges never merge.
  EXPECT_EQ(ComposeFrom(100, 100, 140, 100), "(100,100,40,30)(140,100,40,30)");
  // In place, or along one axis: old rectangle, then new.
  EXPECT_EQ(ComposeFrom(100, 100, 100, 100), "(100,100,40,30)(100,100,40,30)");
  // The rectangles overlap, but the new corner lies on the old top edge and not inside, so both
  // are copied separately.
  EXPECT_EQ(ComposeFrom(100, 100, 110, 100), "(100,100,40,30)(110,100,40,30)");
  // Wholly outside: only the restored old rectangle is copied.
  EXPECT_EQ(ComposeFrom(100, 100, 644, 10), "(100,100,40,30)");
  // The old position follows the sprite even when it is outside the area.
  EXPECT_EQ(play_state.old_x, 644);
  EXPECT_EQ(Window().screens_held, 0);
}

TEST_F(CompositionTest, PresentRectClipsToTheSurface) {
  MakeArea(644, 200);
  display::GetScreenDC(anim_area);
  // Columns -10 to 30 are cut to 0 to 30 and rows 190 to 220 to 190 to 200, which leaves
  // (0,190,30,10). Of the five calls only the first two leave anything to copy.
  display::PresentRect(anim_area, play_state.zoom, -10, 190, 40, 30);
  display::PresentRect(anim_area, play_state.zoom, 640, -5, 40, 10);
  display::PresentRect(anim_area, play_state.zoom, 644, 0, 10, 10);  // wholly right of the surface
  display::PresentRect(anim_area, play_state.zoom, 0, -30, 10, 30);  // ends on the top edge
  // Adding the width 40 to this x would pass the largest 32-bit value, so the clipping must not
  // rely on a plain 32-bit sum.
  display::PresentRect(anim_area, play_state.zoom, INT32_MAX - 5, 0, 40,
                       30);  // far outside, no overflow
  display::ReleaseScreenDC(anim_area);
  EXPECT_EQ(Describe(Screen().presented), "(0,190,30,10)(640,0,4,5)");
}

TEST_F(CompositionTest, DoubledCopiesAreStretchedToTwiceTheSize) {
  play_state.zoom = 2;
  MakeArea(644, 200);
  EXPECT_EQ(Screen().width(), 1288);
  EXPECT_EQ(Screen().height(), 400);
  display::GetScreenDC(anim_area);
  display::PresentRect(anim_area, play_state.zoom, 10, 20, 40, 30);
  // Clipping happens in area pixels before scaling: the rectangle is cut to (0,190,30,10) and then
  // doubled to (0,380,60,20).
  display::PresentRect(anim_area, play_state.zoom, -10, 190, 40, 30);
  display::ReleaseScreenDC(anim_area);
  EXPECT_EQ(Describe(Screen().presented), "(20,40,80,60)(0,380,60,20)");
}

TEST_F(CompositionTest, NothingIsCopiedWithoutAHeldScreen) {
  MakeArea(64, 48);
  // No screen has been fetched yet, so this copies nothing and logs nothing; the single error line
  // comes from the refused GetScreenDC.
  display::PresentRect(anim_area, play_state.zoom, 0, 0, 10, 10);
  Window().refuse_screen = true;
  display::GetScreenDC(anim_area);
  display::PresentRect(anim_area, play_state.zoom, 0, 0, 10, 10);
  EXPECT_TRUE(Screen().presented.empty());
  EXPECT_EQ(sink.Lines(), (std::vector<std::string>{"ERROR: GetScreenDC"}));
}

TEST_F(CompositionTest, RepaintShowsTheWholeDrawBufferSpriteIncluded) {
  play_state.anim_pic = MakeSolidAnimation(1, 8, 6);
  MakeArea(64, 48, 7);
  play_state.pos_x = 20;
  play_state.pos_y = 10;
  display::ComposeFrame(play_state, anim_area);
  // A separate screen stands for the one a repaint is given, so the window's own screen must not
  // be fetched for it.
  display::MemoryScreen repaint(64, 48);
  display::PaintAnimArea(anim_area, play_state.zoom, &repaint);
  EXPECT_EQ(Describe(repaint.presented), "(0,0,64,48)");
  EXPECT_EQ(repaint.Index(20, 10), 1);
  // The sprite covers columns 20 to 27 and rows 10 to 15, so this is its last pixel and column 28
  // is background again.
  EXPECT_EQ(repaint.Index(27, 15), 1);
  EXPECT_EQ(repaint.Index(28, 15), 7);
  EXPECT_EQ(repaint.Index(0, 0), 7);
  EXPECT_EQ(anim_area.screen_dc, nullptr);
}

TEST_F(CompositionTest, ClickMovesTheSpriteToTheAreaPixelShownThere) {
  MakeArea(64, 48);
  const struct {
    std::int32_t zoom;
    std::int32_t x;
    std::int32_t y;
  } cases[] = {{0, 101, 51}, {1, 101, 51}, {2, 50, 25}, {3, 33, 17}, {7, 14, 7}, {8, 12, 6}};
  for (const auto& c : cases) {
    play_state.zoom = c.zoom;
    display::ClickAnimArea(play_state, 101, 51, play_state.zoom);
    EXPECT_EQ(play_state.pos_x, c.x) << c.zoom;
    EXPECT_EQ(play_state.pos_y, c.y) << c.zoom;
  }
  // The window reports unsigned 16-bit coordinates.
  play_state.zoom = 1;
  // Only the low 16 bits count, so -1 becomes 65535 and 70000 becomes 70000 - 65536 = 4464.
  display::ClickAnimArea(play_state, -1, 70000, play_state.zoom);
  EXPECT_EQ(play_state.pos_x, 65535);
  EXPECT_EQ(play_state.pos_y, 4464);
}

// An orientation of -1 stores the top row first and 1 stores it last; block_copy is passed on as
// play_state.BitBlt.
struct RowOrderCase {
  int orientation;
  int block_copy;
};

class RowOrderTest : public CompositionTest, public ::testing::WithParamInterface<RowOrderCase> {};

// Frame pixel (x, y): a pattern that differs in every row and column, 0 (transparent) on the
// diagonal.
std::uint8_t Pattern(int, int x, int y) {
  // For the 8 by 6 frame the opaque values run from 11 to 97, while the backdrop uses 200 to 249,
  // so a sprite pixel is never mistaken for background.
  return x == y ? 0 : static_cast<std::uint8_t>(10 + 16 * y + x);
}

// Background pixel (x, y) of the area.
std::uint8_t Backdrop(int x, int y) { return static_cast<std::uint8_t>(200 + (x + 3 * y) % 50); }

TEST_P(RowOrderTest, ScreenShowsTheAreaTopRowFirstInEitherRowOrder) {
  display::orientation = GetParam().orientation;
  play_state.BitBlt = GetParam().block_copy;
  play_state.anim_pic = MakeAnimation(1, 8, 6, Pattern);
  MakeArea(32, 24);
  for (int y = 0; y < 24; ++y) {
    for (int x = 0; x < 32; ++x) {
      // In bottom-up order the top row is stored last, so row 0 goes to 23 and row 23 to 0.
      const int stored = display::orientation > 0 ? 23 - y : y;
      anim_area.draw_bits[stored * 32 + x] = Backdrop(x, y);
      // The clean buffer gets the same picture, because the sprite's old place is restored from
      // it.
      anim_area.clean_bits[stored * 32 + x] = Backdrop(x, y);
    }
  }
  play_state.old_x = 4;
  play_state.old_y = 3;
  play_state.pos_x = 4;
  play_state.pos_y = 3;
  display::ComposeFrame(play_state, anim_area);  // the first sprite
  // At (26, 20) only 6 of the 8 columns and 4 of the 6 rows fit into the area of 32 by 24.
  play_state.pos_x = 26;
  play_state.pos_y = 20;
  display::ComposeFrame(play_state, anim_area);  // moved, and clipped at the right and bottom edges

  display::MemoryScreen shown(32, 24);
  display::PaintAnimArea(anim_area, play_state.zoom, &shown);
  for (int y = 0; y < 24; ++y) {
    for (int x = 0; x < 32; ++x) {
      // The backdrop is expected wherever the moved sprite has no opaque pixel, so leftovers at
      // the old place (4, 3) would fail here.
      std::uint8_t expected = Backdrop(x, y);
      const int fx = x - 26;
      const int fy = y - 20;
      if (fx >= 0 && fx < 8 && fy >= 0 && fy < 6 && Pattern(0, fx, fy) != 0) {
        expected = Pattern(0, fx, fy);
      }
      ASSERT_EQ(shown.Index(x, y), expected) << "at " << x << "," << y;
      const common::RgbQuad& colour = anim_area.colours[expected];
      ASSERT_EQ(shown.Rgb(x, y), (std::uint32_t{colour.red} << 16) |
                                     (std::uint32_t{colour.green} << 8) | colour.blue);
    }
  }
  // What the steps copied shows the same pixels as the repaint.
  for (int y = 0; y < 24; ++y) {
    for (int x = 0; x < 32; ++x) {
      // Limited to the old rectangle and the visible part of the new one; the buffers were filled
      // directly, so the rest of the window's screen was never copied.
      const bool touched = (x >= 4 && x < 12 && y >= 3 && y < 9) || (x >= 26 && y >= 20);
      if (touched) {
        ASSERT_EQ(Screen().Index(x, y), shown.Index(x, y)) << "at " << x << "," << y;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(BothRowOrdersBothCopies, RowOrderTest,
                         ::testing::Values(RowOrderCase{-1, 1}, RowOrderCase{-1, 0},
                                           RowOrderCase{1, 1}, RowOrderCase{1, 0}),
                         [](const auto& info) {
                           // Joins row order and copy method, so the four cases get the distinct
                           // names that googletest requires, such as TopDownOwnCopy.
                           return std::string(info.param.orientation < 0 ? "TopDown" : "BottomUp") +
                                  (info.param.block_copy != 0 ? "BlockCopy" : "OwnCopy");
                         });

}  // namespace
}  // namespace tamblin::test
