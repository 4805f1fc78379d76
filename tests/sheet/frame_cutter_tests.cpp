/*
 * Checks CutFrames and the searches it builds on by drawing bordered frames on small sheets and
 * looking at what the picture holds afterwards. A test draws through TestPic, copies the interiors
 * it expects, and only then cuts, because a successful cut replaces the sheet's pixels, size and
 * node list with those of the frames. Messages are gathered by a RecordingMessageSink that is set
 * up before the call; an accepted sheet leaves it empty, a refused one leaves its lines in order.
 * Success is 1 and failure 0. Orientation 1 stores a frame's bottom row first, -1 its top row.
 */
#include "sheet/frame_cutter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/memory.h"
#include "picture/pic_struct.h"
#include "sheet/frame_sheet_scan.h"
#include "support/recording_message_sink.h"
#include "support/test_pic.h"

namespace tamblin::sheet {
namespace {

using test::NthFrame;
using test::RecordingMessageSink;
using test::TestPic;
using test::TopFirst;
using Lines = std::vector<std::string>;

// Interior pixels that differ from row to row and frame to frame, with transparent holes.
auto Pattern(int frame) {
  // Drawn values run from 1 to 250, so they are neither the transparent 0 nor the 255 of a border
  // pixel. At (1, 0) frame 0 gives 1 + 1 = 2 and frame 1 gives 1 + 8 = 9, so swapped frames show
  // up as different bytes.
  return [frame](int i, int j) -> std::uint8_t {
    return (i + j) % 3 == 0 ? 0 : static_cast<std::uint8_t>(1 + (frame * 7 + i + 3 * j) % 250);
  };
}

TEST(CutFrames, SingleSquareGivesOneFrame) {
  RecordingMessageSink sink;
  TestPic sheet(12, 12);
  sheet.Frame(1, 1, 10, 10, Pattern(0));
  const auto interior = sheet.Interior(1, 1, 10, 10);

  // The 10 x 10 outline counts its border and the finished frame does not: 10 - 2 = 8 each way,
  // hence the 64 bytes below. Orientation -1 keeps the top row first, so the data compares
  // directly with the interior.
  ASSERT_EQ(CutFrames(sheet.pic, 0, -1), 1);
  EXPECT_EQ(sheet.pic->frame_count, 1);
  EXPECT_EQ(sheet.pic->width, 8);
  EXPECT_EQ(sheet.pic->stride, 8);
  EXPECT_EQ(sheet.pic->height, 8);
  EXPECT_EQ(sheet.pic->packed, 0);
  EXPECT_EQ(sheet.pic->index0_transparent, 1);
  EXPECT_EQ(sheet.pic->first_frame->next, nullptr);
  EXPECT_EQ(
      std::vector<std::uint8_t>(sheet.pic->first_frame->data, sheet.pic->first_frame->data + 64),
      interior);
  EXPECT_TRUE(sink.Lines().empty());
}

TEST(CutFrames, TwoFrameSheetSearchAndResult) {
  RecordingMessageSink sink;
  TestPic sheet(22, 11);
  sheet.Frame(1, 1, 10, 9, Pattern(0));
  sheet.Frame(12, 1, 10, 9, Pattern(1));
  const auto first = sheet.Interior(1, 1, 10, 9);
  const auto second = sheet.Interior(12, 1, 10, 9);

  // The frames fill rows 1 to 9, so row 10 is the first empty row after the band, and it then
  // serves as the limit of the corner search. The measured 10 x 9 still includes the border; the
  // cut frames are 8 x 7.
  EXPECT_EQ(FindBandEnd(sheet.pic, 0), 10);
  const SheetPoint corner = FindCornerByRows(sheet.pic, 0, 10);
  EXPECT_EQ(corner.x, 1);
  EXPECT_EQ(corner.y, 1);
  const FrameSize size = MeasureFrame(sheet.pic, 1, 1);
  EXPECT_EQ(size.w, 10);
  EXPECT_EQ(size.h, 9);

  ASSERT_EQ(CutFrames(sheet.pic, 0, -1), 1);
  EXPECT_EQ(sheet.pic->frame_count, 2);
  EXPECT_EQ(sheet.pic->width, 8);
  EXPECT_EQ(sheet.pic->height, 7);
  picture::FrameNode* a = NthFrame(sheet.pic, 0);
  picture::FrameNode* b = NthFrame(sheet.pic, 1);
  // NthFrame gives null past the end of the list, so this has to stop the test before b is read.
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(a->number, 0);
  EXPECT_EQ(b->number, 1);
  EXPECT_EQ(b->next, nullptr);
  EXPECT_EQ(std::vector<std::uint8_t>(a->data, a->data + 56), first);
  EXPECT_EQ(std::vector<std::uint8_t>(b->data, b->data + 56), second);
}

TEST(FindBandEnd, BandOnTheLastRowIsNotFound) {
  TestPic sheet(12, 10);
  sheet.Border(1, 1, 10, 9);
  // Row 9 is both the last drawn row and the last of the sheet, so no empty row follows. Zero
  // therefore means that no end was found, and a search of such a band has to run to the sheet's
  // height, as the next line does with 10.
  EXPECT_EQ(FindBandEnd(sheet.pic, 0), 0);
  EXPECT_EQ(FindCornerByRows(sheet.pic, 0, 10).x, 1);
  TestPic empty(12, 10);
  // An x of -1 reports that the rows held no pixel at all; 0 could not do so, as it is a real
  // column.
  EXPECT_EQ(FindCornerByRows(empty.pic, 0, 10).x, -1);
}

// A band that reaches the sheet's last row has no empty row to end it; its frames of the first
// frame's size are cut as well, and whatever else is drawn there is passed over without a word.
TEST(CutFrames, BandOnTheLastRowIsCutToo) {
  struct Case {
    const char* name;
    int sheet_w;
    int sheet_h;
    // Entry k is compared with node k, so this order matters. The third case starts with {13, 1}
    // because its top row 1 lies above row 5 of the frame to its left.
    std::vector<SheetPoint> frames;  // 10 x 9 frames, in the order they are cut
    void (*extra)(TestPic&);         // other pixels, drawn after the frames
  };
  const Case cases[] = {
      {"two bands of two, the lower one ending on the last row",
       23,
       20,
       {{1, 1}, {12, 1}, {1, 11}, {12, 11}},
       [](TestPic&) {}},
      {"a strip as high as its frames", 22, 9, {{0, 0}, {11, 0}}, [](TestPic&) {}},
      {"frames with different top rows", 24, 14, {{13, 1}, {1, 5}}, [](TestPic&) {}},
      {"other shapes in the last band are passed over",
       36,
       20,
       {{1, 1}, {1, 11}, {24, 11}},
       [](TestPic& s) {
         // None of these shapes has the 10 x 9 size set by the first frame, so the count stays at
         // 3 and no message appears. This leniency belongs to a band without a closing empty row;
         // in a closed band the same mismatch is refused.
         s.At(12, 13) = 7;        // a stray pixel
         s.Border(14, 11, 9, 9);  // a frame one pixel narrower
         s.At(35, 19) = 7;        // the bottom-right pixel
       }},
  };
  for (const Case& c : cases) {
    for (const int pack : {0, 1}) {
      SCOPED_TRACE(::testing::Message() << c.name << " pack " << pack);
      RecordingMessageSink sink;
      TestPic sheet(c.sheet_w, c.sheet_h);
      std::vector<std::vector<std::uint8_t>> expected;
      for (std::size_t k = 0; k < c.frames.size(); ++k) {
        sheet.Frame(c.frames[k].x, c.frames[k].y, 10, 9, Pattern(static_cast<int>(k)));
        expected.push_back(sheet.Interior(c.frames[k].x, c.frames[k].y, 10, 9));
      }
      c.extra(sheet);
      ASSERT_EQ(CutFrames(sheet.pic, pack, -1), 1);
      EXPECT_TRUE(sink.Lines().empty());
      EXPECT_EQ(sheet.pic->width, 8);
      EXPECT_EQ(sheet.pic->height, 7);
      ASSERT_EQ(sheet.pic->frame_count, static_cast<std::int32_t>(c.frames.size()));
      // The comparison below reads 56 plain bytes per frame, which fits only unpacked data; packed
      // cuts are checked by size and count.
      if (pack != 0) continue;
      for (std::size_t k = 0; k < expected.size(); ++k) {
        const picture::FrameNode* node = NthFrame(sheet.pic, static_cast<int>(k));
        EXPECT_EQ(std::vector<std::uint8_t>(node->data, node->data + 56), expected[k])
            << "frame " << k;
      }
    }
  }
}

// The row scan finds the topmost corner, and the cutter takes it.
TEST(CutFrames, FramesWithDifferentTopRowsAreCutTopmostFirst) {
  RecordingMessageSink sink;
  TestPic sheet(24, 14);
  sheet.Frame(1, 3, 10, 9, Pattern(0));   // lower, left
  sheet.Frame(13, 1, 10, 9, Pattern(1));  // higher, right
  const auto left = sheet.Interior(1, 3, 10, 9);
  const auto right = sheet.Interior(13, 1, 10, 9);
  // Rows 12 and 13 are empty, so the band ends at 12. Row 1 of the right frame is met before row 3
  // of the left one, so x 13 wins over the smaller x 1; left to right decides only between equal
  // top rows.
  EXPECT_EQ(FindCornerByRows(sheet.pic, 0, 12).x, 13);

  ASSERT_EQ(CutFrames(sheet.pic, 0, -1), 1);
  ASSERT_EQ(sheet.pic->frame_count, 2);
  EXPECT_EQ(
      std::vector<std::uint8_t>(NthFrame(sheet.pic, 0)->data, NthFrame(sheet.pic, 0)->data + 56),
      right);
  EXPECT_EQ(
      std::vector<std::uint8_t>(NthFrame(sheet.pic, 1)->data, NthFrame(sheet.pic, 1)->data + 56),
      left);
}

// Two bands of three, separated and followed by empty rows; every frame is cut into the row
// order of both surface kinds, plain and packed.
TEST(CutFrames, TwoBandsAreNumberedLeftToRightUpperBandFirst) {
  for (const int orientation : {1, -1}) {
    SCOPED_TRACE(orientation);
    RecordingMessageSink sink;
    TestPic sheet(34, 23);
    std::vector<std::vector<std::uint8_t>> expected;
    for (int band = 0; band < 2; ++band) {
      for (int k = 0; k < 3; ++k) {
        // A step of 11 leaves one empty column between frames 10 wide and two empty rows between
        // bands 9 high, so no outlines touch. The last frame covers columns 23 to 32 and rows 12
        // to 20.
        const int x = 1 + 11 * k;
        const int y = 1 + 11 * band;
        sheet.Frame(x, y, 10, 9, Pattern(band * 3 + k));
        expected.push_back(sheet.Interior(x, y, 10, 9));
      }
    }
    ASSERT_EQ(CutFrames(sheet.pic, 0, orientation), 1);
    ASSERT_EQ(sheet.pic->frame_count, 6);
    for (int i = 0; i < 6; ++i) {
      const picture::FrameNode* node = NthFrame(sheet.pic, i);
      ASSERT_NE(node, nullptr);
      EXPECT_EQ(node->number, i);
      // TopFirst undoes the stored row order, so one set of expected interiors serves both
      // orientations.
      EXPECT_EQ(TopFirst(node->data, 8, 7, orientation), expected[i]) << "frame " << i;
    }
    EXPECT_TRUE(sink.Lines().empty());
  }
}

TEST(CutFrames, PlainFrameRowsFollowTheSurfaceOrder) {
  for (const int orientation : {1, -1}) {
    TestPic sheet(12, 12);
    // Each interior row holds a single value, so one byte is enough to tell which row was stored
    // where.
    sheet.Frame(1, 1, 10, 10, [](int i, int j) { return static_cast<std::uint8_t>(10 + j); });
    ASSERT_EQ(CutFrames(sheet.pic, 0, orientation), 1);
    const std::uint8_t* data = sheet.pic->first_frame->data;
    // Interior rows carry 10 (top) .. 17 (bottom).
    EXPECT_EQ(data[0], orientation > 0 ? 17 : 10) << orientation;
    // Offset 7 * 8 is the start of the eighth and last stored row.
    EXPECT_EQ(data[7 * 8], orientation > 0 ? 10 : 17) << orientation;
  }
}

// Width and height include the border, so an accepted 8 x 8 case ends up as a 6 x 6 picture.
struct SizeCase {
  int w;
  int h;
  int pack;
  const char* refusal;  // null: accepted
};

// Outer sizes from 8 to 400 pass, and packing lowers the greatest width to 255. Only one message
// is expected per sheet, so the order of the checks shows: 7 x 7 and 401 x 401 name the width, and
// 401 wide with packing meets the general limit before the packing one.
TEST(CutFrames, FirstFrameSizeLimits) {
  const SizeCase cases[] = {
      {8, 8, 0, nullptr},
      {7, 10, 0, "Width - Frame too small"},
      {10, 7, 0, "Height - Frame too small"},
      {7, 7, 0, "Width - Frame too small"},
      {400, 10, 0, nullptr},
      {401, 10, 0, "Width - Frame too big"},
      {10, 400, 0, nullptr},
      {10, 401, 0, "Height - Frame too big"},
      {401, 401, 0, "Width - Frame too big"},
      {300, 10, 0, nullptr},
      {255, 10, 1, nullptr},
      {256, 10, 1, "Frame too big for pack-mode please don't use '-p' option"},
      {401, 10, 1, "Width - Frame too big"},
  };
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " pack " << c.pack);
    RecordingMessageSink sink;
    // The two extra pixels leave an empty line on every side, so the band is closed by an empty
    // row.
    TestPic sheet(c.w + 2, c.h + 2);
    sheet.Frame(1, 1, c.w, c.h, Pattern(0));
    const int result = CutFrames(sheet.pic, c.pack, -1);
    if (c.refusal == nullptr) {
      EXPECT_EQ(result, 1);
      EXPECT_EQ(sheet.pic->width, c.w - 2);
      EXPECT_EQ(sheet.pic->height, c.h - 2);
      EXPECT_EQ(sheet.pic->packed, c.pack);
      EXPECT_TRUE(sink.Lines().empty());
    } else {
      EXPECT_EQ(result, 0);
      EXPECT_EQ(sink.Lines(), Lines{std::string("ERROR: ") + c.refusal});
      EXPECT_EQ(sheet.pic->frame_count, 1);
      EXPECT_EQ(sheet.pic->width, c.w + 2);
    }
  }
}

// A sheet that must fail, with the complete list of lines it has to produce.
struct RefusalCase {
  const char* name;
  int sheet_w;
  int sheet_h;
  void (*draw)(TestPic&);
  Lines boxes;
};

// Framenumber counts from 1, unlike the node numbers, which start at 0; the positions are the
// sheet coordinates of the shape that does not match. A first frame of a bad size gets one line
// without a position.
TEST(CutFrames, RefusedSheetsShowTheirBoxesInOrder) {
  const RefusalCase cases[] = {
      {"second frame one pixel narrower",
       22,
       11,
       [](TestPic& s) {
         s.Border(1, 1, 10, 9);
         s.Border(12, 1, 9, 9);
       },
       {"ERROR: Frame not same size!!", "Framenumber: 2", "X-Pos 12", "Y-Pos 1"}},
      {"second band frame taller",
       12,
       22,
       [](TestPic& s) {
         s.Border(1, 1, 10, 9);
         s.Border(1, 11, 10, 10);
       },
       {"ERROR: Frame not same size!!", "Framenumber: 2", "X-Pos 1", "Y-Pos 11"}},
      {"touching pair after the first frame",
       33,
       11,
       [](TestPic& s) {
         // The pair at 12 and 22 has no empty column between its outlines, so it counts as one
         // shape 20 wide, which misses the first frame's 10.
         s.Border(1, 1, 10, 9);
         s.Border(12, 1, 10, 9);
         s.Border(22, 1, 10, 9);
       },
       {"ERROR: Frame not same size!!", "Framenumber: 2", "X-Pos 12", "Y-Pos 1"}},
      {"frame after a touching pair",
       33,
       11,
       [](TestPic& s) {
         // Here the pair comes first and sets the size to 20 x 9, so the single frame at x 22 is
         // the one reported.
         s.Border(1, 1, 10, 9);
         s.Border(11, 1, 10, 9);
         s.Border(22, 1, 10, 9);
       },
       {"ERROR: Frame not same size!!", "Framenumber: 2", "X-Pos 22", "Y-Pos 1"}},
      {"stray pixel before the first frame",
       12,
       13,
       [](TestPic& s) {
         // Row 1 stays empty, so this pixel is a band of its own. It is taken as the first frame,
         // and its width of 1 is below the minimum of 8.
         s.At(5, 0) = 3;
         s.Border(1, 2, 10, 9);
       },
       {"ERROR: Width - Frame too small"}},
      {"stray pixel after the first frame",
       16,
       11,
       [](TestPic& s) {
         s.Border(1, 1, 10, 9);
         // Row 10 is empty and closes the band, so a shape of another size is an error here.
         s.At(14, 3) = 3;
       },
       {"ERROR: Frame not same size!!", "Framenumber: 2", "X-Pos 14", "Y-Pos 3"}},
      {"stray pixel before the first frame, in a band on the last row",
       12,
       10,
       [](TestPic& s) {
         // This band has no closing row, yet the pixel is not passed over: it is met first and
         // would have to set the frame size.
         s.At(0, 0) = 3;
         s.Border(1, 1, 10, 9);
       },
       {"ERROR: Width - Frame too small"}},
      {"all-zero sheet", 12, 12, [](TestPic&) {}, {"ERROR: No animation-frames on picture!"}},
  };
  for (const RefusalCase& c : cases) {
    for (const int pack : {0, 1}) {
      SCOPED_TRACE(::testing::Message() << c.name << " pack " << pack);
      RecordingMessageSink sink;
      TestPic sheet(c.sheet_w, c.sheet_h);
      c.draw(sheet);
      EXPECT_EQ(CutFrames(sheet.pic, pack, 1), 0);
      EXPECT_EQ(sink.Lines(), c.boxes);
      // The picture keeps its single node with the sheet's pixels.
      EXPECT_EQ(sheet.pic->frame_count, 1);
      EXPECT_EQ(sheet.pic->width, c.sheet_w);
      EXPECT_EQ(sheet.pic->first_frame->next, nullptr);
    }
  }
}

// Outlines at columns 1 to 10 and 11 to 20 form one shape 20 wide. As the first shape it has no
// earlier size to match, so it is accepted, and 20 - 2 gives the width of 18.
TEST(CutFrames, TouchingFramesFirstAreCutAsOneDoubleWideFrame) {
  RecordingMessageSink sink;
  TestPic sheet(22, 11);
  sheet.Border(1, 1, 10, 9);
  sheet.Border(11, 1, 10, 9);
  ASSERT_EQ(CutFrames(sheet.pic, 0, -1), 1);
  EXPECT_EQ(sheet.pic->frame_count, 1);
  EXPECT_EQ(sheet.pic->width, 18);
  EXPECT_EQ(sheet.pic->height, 7);
}

// Cutting clears each frame from the sheet as it goes, and a later refusal does not put the pixels
// back. Columns 0 to 22 end up zero, while the narrower third frame, whose corner is at (23, 1),
// is still there.
TEST(CutFrames, FramesCutBeforeAFailureAreErasedFromTheSheet) {
  RecordingMessageSink sink;
  TestPic sheet(33, 11);
  sheet.Frame(1, 1, 10, 9, Pattern(0));
  sheet.Frame(12, 1, 10, 9, Pattern(1));
  sheet.Border(23, 1, 9, 9);
  EXPECT_EQ(CutFrames(sheet.pic, 1, -1), 0);
  for (int y = 0; y < 11; ++y) {
    for (int x = 0; x < 23; ++x) ASSERT_EQ(sheet.At(x, y), 0) << x << "," << y;
  }
  EXPECT_EQ(sheet.At(23, 1), 255);
}

TEST(CutFrames, PicturesThatAreNotOneSheetAreRefused) {
  RecordingMessageSink sink;
  TestPic sheet(12, 12);
  sheet.Border(1, 1, 10, 10);
  sheet.pic->frame_count = 2;
  EXPECT_EQ(CutFrames(sheet.pic, 0, 1), 0);
  sheet.pic->frame_count = 0;
  EXPECT_EQ(CutFrames(sheet.pic, 0, 1), 0);
  // The picture has had one node all along, so the count is put back to match before the sheet
  // goes out of scope.
  sheet.pic->frame_count = 1;
  EXPECT_EQ(sink.Lines(),
            (Lines{"ERROR: Picture has more than 1 frame.", "ERROR: Picture is empty"}));
}

TEST(CutFrames, AlreadyCutPictureIsRefused) {
  RecordingMessageSink sink;
  TestPic sheet(22, 11);
  // Two frames are needed, because the refusal goes by frame_count and a cut that yields one frame
  // leaves that at 1.
  sheet.Border(1, 1, 10, 9);
  sheet.Border(12, 1, 10, 9);
  ASSERT_EQ(CutFrames(sheet.pic, 0, 1), 1);
  EXPECT_EQ(CutFrames(sheet.pic, 0, 1), 0);
  EXPECT_EQ(sink.Lines(), Lines{"ERROR: Picture has more than 1 frame."});
}

// The frame table grows: 150 frames in 10 bands of 15, numbered in cutting order.
TEST(CutFrames, MoreThanNinetyNineFrames) {
  for (const int pack : {0, 1}) {
    RecordingMessageSink sink;
    // Frames of 8 x 8 at a step of 9 leave one empty line between neighbours and after the last,
    // which gives a sheet of 136 x 91. Each interior is 6 x 6, hence the 36 bytes compared below.
    TestPic sheet(1 + 15 * 9, 1 + 10 * 9);
    std::vector<std::vector<std::uint8_t>> expected;
    for (int band = 0; band < 10; ++band) {
      for (int k = 0; k < 15; ++k) {
        sheet.Frame(1 + 9 * k, 1 + 9 * band, 8, 8, Pattern(band * 15 + k));
        expected.push_back(sheet.Interior(1 + 9 * k, 1 + 9 * band, 8, 8));
      }
    }
    ASSERT_EQ(CutFrames(sheet.pic, pack, -1), 1);
    ASSERT_EQ(sheet.pic->frame_count, 150);
    EXPECT_EQ(NthFrame(sheet.pic, 149)->number, 149);
    EXPECT_EQ(NthFrame(sheet.pic, 150), nullptr);
    if (pack == 0) {
      for (int i = 0; i < 150; ++i) {
        const std::uint8_t* data = NthFrame(sheet.pic, i)->data;
        ASSERT_EQ(std::vector<std::uint8_t>(data, data + 36), expected[i]) << i;
      }
    }
    EXPECT_TRUE(sink.Lines().empty());
  }
}

// Allocations in a plain cut of three frames: three frame buffers, then two frame nodes.
TEST(CutFrames, AllocationFailuresAreReportedAndLeakNothing) {
  struct Case {
    // The number of allocations that succeed before one fails. With 0 or 2 a frame buffer fails
    // and the picture still counts one frame. With 3 the first new node fails, with 4 the second,
    // and the count then covers the nodes linked so far: 1 and 2.
    long successes;
    Lines boxes;
    int frames_left;
  };
  const Case cases[] = {
      {0, {"ERROR: malloc: Not enough Memory!", "ERROR: Not enough memory for anim"}, 1},
      {2, {"ERROR: malloc: Not enough Memory!", "ERROR: Not enough memory for anim"}, 1},
      {3, {"ERROR: malloc: Not enough Memory!", "ERROR: No anim-picstruct mem"}, 1},
      {4, {"ERROR: malloc: Not enough Memory!", "ERROR: No anim-picstruct mem"}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.successes);
    RecordingMessageSink sink;
    TestPic sheet(34, 11);
    for (int k = 0; k < 3; ++k) sheet.Frame(1 + 11 * k, 1, 10, 9, Pattern(k));
    // Armed only after the sheet is drawn, so that the count covers the cutter's own allocations.
    // The result is kept in a variable so that -1 can switch the failures off before anything is
    // checked.
    common::FailAllocationsAfter(c.successes);
    const int result = CutFrames(sheet.pic, 0, 1);
    common::FailAllocationsAfter(-1);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(sink.Lines(), c.boxes);
    EXPECT_EQ(sheet.pic->frame_count, c.frames_left);
  }
}

// With packing on, the very first allocation failing gives the same two lines as a failed plain
// frame buffer: the allocator's own, then the cutter's.
TEST(CutFrames, PackScratchFailureIsReported) {
  RecordingMessageSink sink;
  TestPic sheet(12, 12);
  sheet.Border(1, 1, 10, 10);
  common::FailAllocationsAfter(0);
  const int result = CutFrames(sheet.pic, 1, 1);
  common::FailAllocationsAfter(-1);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(sink.Lines(),
            (Lines{"ERROR: malloc: Not enough Memory!", "ERROR: Not enough memory for anim"}));
}

}  // namespace
}  // namespace tamblin::sheet
