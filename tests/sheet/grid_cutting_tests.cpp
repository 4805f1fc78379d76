#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/memory.h"
#include "picture/pic_struct.h"
#include "sheet/grid_cells.h"
#include "sheet/placed_frame_cutter.h"
#include "sprite/blit_object.h"
#include "sprite/draw_surfaces.h"
#include "support/recording_message_sink.h"
#include "support/test_pic.h"

namespace tamblin::sheet {
namespace {

using test::RecordingMessageSink;
using test::TestPic;
using Bytes = std::vector<std::uint8_t>;

// What the player draws for frame `index` on a cleared surface, top row first: packed and
// plain frames, in either row order, come out alike.
Bytes Drawn(const picture::PicStruct* pic, int index, int orientation) {
  const int w = pic->width;
  const int h = pic->height;
  const int surface_w = (w + 3) / 4 * 4;
  Bytes surface(static_cast<std::size_t>(surface_w) * h, 0);
  sprite::BlitObject(sprite::IndexedSurfaces(surface.data(), nullptr, surface_w, h, orientation),
                     pic, index, 0, 0);
  Bytes pixels;
  for (int y = 0; y < h; ++y) {
    const int stored = orientation > 0 ? h - 1 - y : y;
    pixels.insert(pixels.end(), surface.begin() + stored * surface_w,
                  surface.begin() + stored * surface_w + w);
  }
  return pixels;
}

// The w x h rectangle of the sheet at (x, y), top row first.
Bytes Rect(TestPic& sheet, int x, int y, int w, int h) {
  Bytes pixels;
  for (int j = 0; j < h; ++j) {
    for (int i = 0; i < w; ++i) pixels.push_back(sheet.At(x + i, y + j));
  }
  return pixels;
}

// Every pixel of the w x h cell at (x, y) non-zero, differing from cell to cell, with holes.
void FillCell(TestPic& sheet, int x, int y, int w, int h, int seed) {
  for (int j = 0; j < h; ++j) {
    for (int i = 0; i < w; ++i) {
      sheet.At(x + i, y + j) =
          (i + j + seed) % 4 == 0 ? 0 : static_cast<std::uint8_t>(seed * 9 + i + 1);
    }
  }
}

std::vector<std::int32_t> Xs(const std::vector<FramePlacement>& cells) {
  std::vector<std::int32_t> xy;
  for (const FramePlacement& cell : cells) {
    xy.push_back(cell.x);
    xy.push_back(cell.y);
  }
  return xy;
}

// A 10 x 7 sheet holds 3 x 2 cells of 2 x 2 with margin 1 and spacing 1 (the cells at x = 9
// and y = 7 would stick out); cells 0, 2 and 3 are drawn, 1, 4 and 5 empty.
TEST(PlanGridCells, CellsInReadingOrderEmptyCellsAndCount) {
  struct Case {
    const char* name;
    GridCells grid;
    GridPlan plan;
    std::vector<std::int32_t> corners;  // x, y of each cell in order
    std::vector<std::string> messages;
  };
  const Case cases[] = {
      {"count 0: up to the last drawn cell, the empty one between kept",
       {2, 2, 1, 1, 0},
       GridPlan::Cells,
       {1, 1, 4, 1, 7, 1, 1, 4},
       {}},
      {"count 6: every cell, empty ones too",
       {2, 2, 1, 1, 6},
       GridPlan::Cells,
       {1, 1, 4, 1, 7, 1, 1, 4, 4, 4, 7, 4},
       {}},
      {"count 2", {2, 2, 1, 1, 2}, GridPlan::Cells, {1, 1, 4, 1}, {}},
      {"no margin, no spacing: 5 x 3 cells",
       {2, 2, 0, 0, 5},
       GridPlan::Cells,
       {0, 0, 2, 0, 4, 0, 6, 0, 8, 0},
       {}},
      {"count beyond the cells",
       {2, 2, 1, 1, 7},
       GridPlan::SettingsRefused,
       {},
       {"ERROR: [Frames] count: the sheet holds 6 cells, not 7"}},
      {"a cell wider than the sheet",
       {11, 2, 0, 0, 0},
       GridPlan::SettingsRefused,
       {},
       {"ERROR: [Frames] cell_width: a cell 11 pixels wide does not fit on the 10 x 7 sheet"}},
      {"a cell higher than the sheet",
       {2, 8, 0, 0, 0},
       GridPlan::SettingsRefused,
       {},
       {"ERROR: [Frames] cell_height: a cell 8 pixels high does not fit on the 10 x 7 sheet"}},
      {"a margin that leaves no cell",
       {2, 2, 6, 0, 0},
       GridPlan::SettingsRefused,
       {},
       {"ERROR: [Frames] margin: after a margin of 6 no cell of 2 x 2 fits on the 10 x 7 "
        "sheet"}},
      {"huge margin and spacing do not overflow",
       {2, 2, 2147483647, 2147483647, 0},
       GridPlan::SettingsRefused,
       {},
       {"ERROR: [Frames] margin: after a margin of 2147483647 no cell of 2 x 2 fits on the "
        "10 x 7 sheet"}},
  };
  TestPic sheet(10, 7);
  FillCell(sheet, 1, 1, 2, 2, 1);
  FillCell(sheet, 7, 1, 2, 2, 2);
  sheet.At(1, 5) = 3;  // one pixel makes cell 3 drawn
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingMessageSink sink;
    std::vector<FramePlacement> cells;
    EXPECT_EQ(PlanGridCells(sheet.pic, c.grid, &cells), c.plan);
    EXPECT_EQ(Xs(cells), c.corners);
    EXPECT_EQ(sink.Lines(), c.messages);
    for (const FramePlacement& cell : cells) {
      EXPECT_EQ(cell.w, c.grid.cell_width);
      EXPECT_EQ(cell.left, 0);
    }
  }
}

TEST(PlanGridCells, AllEmptyHasNoFramesAndTinyCellsAreLimited) {
  TestPic sheet(300, 300);
  RecordingMessageSink sink;
  std::vector<FramePlacement> cells;
  EXPECT_EQ(PlanGridCells(sheet.pic, {4, 4, 0, 0, 0}, &cells), GridPlan::NoFrames);
  EXPECT_EQ(PlanGridCells(sheet.pic, {1, 1, 0, 0, 0}, &cells), GridPlan::SettingsRefused);
  EXPECT_EQ(sink.Lines(),
            (std::vector<std::string>{
                "ERROR: No animation-frames on picture!",
                "ERROR: [Frames] cell_width, cell_height: 90000 cells are more frames than the "
                "65536 a grid may have"}));
}

// Cuts a grid of 3 x 2 cells of w x 5 and compares every frame with its cell, both row orders,
// plain and packed; 255 pixels is the widest packed frame, wider ones stay plain.
TEST(CutPlacedFrames, EveryFrameIsItsCellInBothRowOrdersPlainAndPacked) {
  for (const int w : {3, 255, 256}) {
    for (const int pack : {0, 1}) {
      for (const int orientation : {-1, 1}) {
        SCOPED_TRACE(std::to_string(w) + " wide, pack " + std::to_string(pack) + ", orientation " +
                     std::to_string(orientation));
        TestPic sheet(2 + 3 * (w + 1), 2 + 2 * 6);
        std::vector<Bytes> expected;
        std::vector<FramePlacement> cells;
        for (int r = 0; r < 2; ++r) {
          for (int c = 0; c < 3; ++c) {
            const int x = 2 + c * (w + 1);
            const int y = 2 + r * 6;
            FillCell(sheet, x, y, w, 5, r * 3 + c + 1);
            cells.push_back({x, y, w, 5, 0, 0});
            expected.push_back(Rect(sheet, x, y, w, 5));
          }
        }
        RecordingMessageSink sink;
        ASSERT_TRUE(CutPlacedFrames(sheet.pic, cells, w, 5, pack, orientation));
        EXPECT_EQ(sheet.pic->frame_count, 6);
        EXPECT_EQ(sheet.pic->width, w);
        EXPECT_EQ(sheet.pic->stride, w);
        EXPECT_EQ(sheet.pic->height, 5);
        EXPECT_EQ(sheet.pic->packed, pack != 0 && w <= 255 ? 1 : 0);
        for (int i = 0; i < 6; ++i) EXPECT_EQ(Drawn(sheet.pic, i, orientation), expected[i]) << i;
        EXPECT_TRUE(sink.Lines().empty());
      }
    }
  }
}

TEST(CutPlacedFrames, TrimmedRectanglesSitInTheirCanvas) {
  TestPic sheet(8, 4);
  FillCell(sheet, 0, 0, 3, 2, 1);
  const Bytes piece = Rect(sheet, 0, 0, 3, 2);
  // The 3 x 2 piece at (2, 1) of a 6 x 4 canvas, and the same piece filling the top-left.
  const FramePlacement places[] = {{0, 0, 3, 2, 2, 1}, {0, 0, 3, 2, 0, 0}};
  for (const int pack : {0, 1}) {
    TestPic copy(8, 4);
    FillCell(copy, 0, 0, 3, 2, 1);
    ASSERT_TRUE(CutPlacedFrames(copy.pic, places, 6, 4, pack, 1));
    Bytes first(24, 0);
    Bytes second(24, 0);
    for (int j = 0; j < 2; ++j) {
      for (int i = 0; i < 3; ++i) {
        first[(1 + j) * 6 + 2 + i] = piece[j * 3 + i];
        second[j * 6 + i] = piece[j * 3 + i];
      }
    }
    EXPECT_EQ(Drawn(copy.pic, 0, 1), first);
    EXPECT_EQ(Drawn(copy.pic, 1, 1), second);
  }
}

// Whichever allocation fails, the sheet is left whole and nothing leaks (the sanitizer build
// checks the second).
TEST(CutPlacedFrames, AFailedAllocationLeavesTheSheetAsItWas) {
  for (long successes = 0; successes < 4; ++successes) {
    SCOPED_TRACE(successes);
    TestPic sheet(8, 2);
    FillCell(sheet, 0, 0, 8, 2, 5);
    const Bytes before = Rect(sheet, 0, 0, 8, 2);
    const FramePlacement places[] = {
        {0, 0, 2, 2, 0, 0}, {2, 0, 2, 2, 0, 0}, {4, 0, 2, 2, 0, 0}, {6, 0, 2, 2, 0, 0}};
    RecordingMessageSink sink;
    common::FailAllocationsAfter(successes);
    const bool cut = CutPlacedFrames(sheet.pic, places, 2, 2, 0, -1);
    common::FailAllocationsAfter(-1);
    EXPECT_FALSE(cut);
    EXPECT_EQ(sheet.pic->frame_count, 1);
    EXPECT_EQ(sheet.pic->width, 8);
    EXPECT_EQ(Rect(sheet, 0, 0, 8, 2), before);
    EXPECT_EQ(sink.Lines().back(), "ERROR: Not enough memory for anim");
  }
}

}  // namespace
}  // namespace tamblin::sheet
