/*
 * Checks the run-length packing of 8-bit frames on small drawn sheets. Single rows and two-row
 * frames are compared with packed bytes written out by hand; whole sheets are cut twice, plain and
 * packed, and the packed frames must unpack to the plain ones. A frame's one-pixel border is not
 * part of its picture, so a w x h frame yields (w - 2) x (h - 2) pixels.
 */
#include "sprite/packed_frame.h"

#include <gtest/gtest.h>

#include <vector>

#include "sheet/frame_cutter.h"
#include "sheet/pack_frame.h"
#include "support/test_pic.h"

namespace tamblin::sprite {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::TestPic;

// Packs one interior row drawn on a sheet and returns the packed bytes.
Bytes PackRow(const Bytes& row) {
  // The border adds two columns and the empty margin two more: a row of 6 pixels becomes an 8 x 3
  // frame at (1, 1) on a 10 x 5 sheet.
  const int w = static_cast<int>(row.size()) + 2;
  TestPic sheet(w + 2, 5);
  sheet.Frame(1, 1, w, 3, [&](int i, int) { return row[i]; });
  // Three bytes a pixel are enough: a lone drawn pixel takes a length, a 1 and its value, and a
  // transparent run takes two bytes.
  Bytes out(3 * row.size());
  const std::int32_t length = sheet::PackFrame(sheet.pic, 1, 1, w, 3, -1, out.data());
  out.resize(length);
  EXPECT_EQ(sheet.Interior(1, 1, w, 3), Bytes(row.size(), 0)) << "interior left on the sheet";
  return out;
}

TEST(PackFrame, RowsPackByteForByte) {
  struct Case {
    Bytes row;
    Bytes packed;
  };
  const Case cases[] = {
      {{0, 0, 7, 7, 7, 0}, {0x02, 0x00, 0x03, 0x01, 0x07, 0x07, 0x07, 0x01, 0x00}},
      {{5, 0, 0, 0, 0, 9}, {0x01, 0x01, 0x05, 0x04, 0x00, 0x01, 0x01, 0x09}},
      {{0, 0, 0, 0, 0, 0}, {0x06, 0x00}},
      {{1, 2, 3, 4}, {0x04, 0x01, 0x01, 0x02, 0x03, 0x04}},
      {{0}, {0x01, 0x00}},
      {{8}, {0x01, 0x01, 0x08}},
      // Worst case: every drawn pixel starts a run of its own.
      {{1, 0, 2, 0}, {0x01, 0x01, 0x01, 0x01, 0x00, 0x01, 0x01, 0x02, 0x01, 0x00}},
  };
  for (const Case& c : cases) EXPECT_EQ(PackRow(c.row), c.packed);
}

TEST(PackFrame, WidestPackedRowIsOneCopyRun) {
  Bytes row(253);
  // Values stay within 1 to 200, so no 0 splits the run; 253 pixels plus the border make a frame
  // 255 wide.
  for (int i = 0; i < 253; ++i) row[i] = static_cast<std::uint8_t>(1 + i % 200);
  Bytes expected = {0xFD, 0x01};
  expected.insert(expected.end(), row.begin(), row.end());
  EXPECT_EQ(PackRow(row), expected);
}

// Rows come out in the surfaces' order: bottom row first for bottom-up surfaces.
TEST(PackFrame, RowOrderFollowsOrientation) {
  for (const int orientation : {1, -1}) {
    TestPic sheet(6, 6);
    sheet.Frame(1, 1, 4, 4, [](int, int j) { return static_cast<std::uint8_t>(j == 0 ? 5 : 0); });
    Bytes out(3 * 4);
    out.resize(sheet::PackFrame(sheet.pic, 1, 1, 4, 4, orientation, out.data()));
    const Bytes expected = orientation < 0 ? Bytes{0x02, 0x01, 0x05, 0x05, 0x02, 0x00}
                                           : Bytes{0x02, 0x00, 0x02, 0x01, 0x05, 0x05};
    EXPECT_EQ(out, expected) << orientation;
  }
}

// Unpacking every row of a cut packed frame reproduces the plain frame of the same sheet.
TEST(PackFrame, PackedFramesUnpackToThePlainFrames) {
  for (const int orientation : {1, -1}) {
    SCOPED_TRACE(orientation);
    auto draw = [](TestPic& sheet) {
      for (int k = 0; k < 3; ++k) {
        sheet.Frame(1 + 18 * k, 1, 17, 12, [k](int i, int j) -> std::uint8_t {
          // Drawn values reach at most 1 + 14 + 9 * 2 = 33, so none wraps to 0 and only the first
          // branch makes transparent pixels.
          return (i * (k + 2) + j * 3) % 5 < 2 ? 0 : static_cast<std::uint8_t>(1 + i + j * k);
        });
      }
    };
    TestPic plain(56, 14);
    TestPic packed(56, 14);
    draw(plain);
    draw(packed);
    ASSERT_EQ(sheet::CutFrames(plain.pic, 0, orientation), 1);
    ASSERT_EQ(sheet::CutFrames(packed.pic, 1, orientation), 1);
    ASSERT_EQ(packed.pic->frame_count, 3);
    EXPECT_EQ(packed.pic->packed, 1);
    for (int k = 0; k < 3; ++k) {
      Bytes unpacked(15 * 10, 0);
      PackedCopyRows(test::NthFrame(packed.pic, k)->data, unpacked.data(), 10, 15, 0, 0, 0, 0);
      const std::uint8_t* expected = test::NthFrame(plain.pic, k)->data;
      EXPECT_EQ(unpacked, Bytes(expected, expected + 150)) << "frame " << k;
    }
  }
}

}  // namespace
}  // namespace tamblin::sprite
