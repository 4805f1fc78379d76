/*
 * Checks the conversion of 24-bit and indexed pictures to one fixed 256-colour palette with an 8 x
 * 8 ordered dither. The tables are checked first, then HalftoneIndex for single colours, then the
 * functions that convert a buffer, a frame and a whole picture, and last the row flip. A channel
 * value splits into a level, value / 51, and a remainder; the level goes up by one where the
 * remainder exceeds the threshold at that column and row. The three levels choose a cube colour,
 * which the translation table turns into a palette index.
 */
#include "picture/halftone.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "common/memory.h"
#include "picture/pic_struct.h"
#include "picture/picture_loader.h"
#include "support/program_state.h"
#include "support/test_pic.h"

namespace tamblin::picture {
namespace {

using common::RgbQuad;

using HalftoneTest = test::ProgramStateTest;
using test::TestPic;

void SetColour(TestPic& picture, int index, std::uint8_t red, std::uint8_t green,
               std::uint8_t blue) {
  // RgbQuad lists blue first, so the arguments are turned round here.
  picture.pic->bitmap_info->colours[index] = RgbQuad{blue, green, red, 0};
}

// Stores a 24-bit pixel of frame n in the file order blue, green, red.
void Set24(TestPic& picture, int n, int column, int row, std::uint8_t red, std::uint8_t green,
           std::uint8_t blue) {
  // The stride counts pixels, not bytes, so the factor 3 applies to the whole sum: with stride 4,
  // column 1 of row 1 starts at byte (4 + 1) * 3 = 15.
  std::uint8_t* at =
      picture.Data(n) + (static_cast<std::size_t>(row) * picture.pic->stride + column) * 3;
  at[0] = blue;
  at[1] = green;
  at[2] = red;
}

TEST_F(HalftoneTest, TranslationPointsAtTheCubeColourOrItsStandIn) {
  for (int k = 0; k < 216; ++k) {
    // Cube colours are numbered red + 6 * green + 36 * blue, each level from 0 to 5. For k = 31
    // that is red 1, green 5, blue 0, or (51, 255, 0), one of the four that are replaced.
    const int r = k % 6, g = (k / 6) % 6, b = k / 36;
    const RgbTriple& got = halftone_rgb[halftone_translation[k]];
    RgbTriple want{static_cast<std::uint8_t>(51 * r), static_cast<std::uint8_t>(51 * g),
                   static_cast<std::uint8_t>(51 * b)};
    // The palette lacks these four cube colours; they go to pure green or pure blue.
    if (k == 31 || k == 66) want = {0, 255, 0};
    if (k == 181 || k == 186) want = {0, 0, 255};
    EXPECT_EQ(got.red, want.red) << "k=" << k;
    EXPECT_EQ(got.green, want.green) << "k=" << k;
    EXPECT_EQ(got.blue, want.blue) << "k=" << k;
  }
  // The indices are checked as well, because the loop above would accept any palette entry of the
  // right colour.
  EXPECT_EQ(halftone_translation[31], 250);
  EXPECT_EQ(halftone_translation[66], 250);
  EXPECT_EQ(halftone_translation[181], 252);
  EXPECT_EQ(halftone_translation[186], 252);
}

TEST_F(HalftoneTest, DitherThresholdsStayBelowOneLevelStep) {
  // A remainder is at most 50, so a threshold of 50 never raises a level and a larger one would
  // change nothing.
  for (int i = 0; i < 64; ++i) EXPECT_LE(halftone_dither[i], 50) << "entry " << i;
  // Spot entries from both ends and the middle of the matrix.
  EXPECT_EQ(halftone_dither[0 * 8 + 7], 50);
  // Entries are addressed as row * 8 + column.
  EXPECT_EQ(halftone_dither[3 * 8 + 3], 15);
  EXPECT_EQ(halftone_dither[7 * 8 + 7], 16);
}

TEST_F(HalftoneTest, PaletteSpotEntries) {
  const struct {
    int index;
    RgbTriple colour;
  } cases[] = {{0, {0, 0, 0}},         {9, {164, 200, 240}},   {10, {4, 4, 4}},
               {127, {255, 0, 204}},   {151, {102, 204, 102}}, {246, {255, 251, 240}},
               {247, {160, 160, 164}}, {249, {255, 0, 0}},     {255, {255, 255, 255}}};
  for (const auto& c : cases) {
    EXPECT_EQ(halftone_rgb[c.index].red, c.colour.red) << c.index;
    EXPECT_EQ(halftone_rgb[c.index].green, c.colour.green) << c.index;
    EXPECT_EQ(halftone_rgb[c.index].blue, c.colour.blue) << c.index;
  }
}

// Channels of 0 and 255 have remainder 0, as 255 is 5 * 51, so no threshold can raise them and the
// result must not depend on the position. Sixteen columns and rows run through the matrix twice
// each way.
TEST_F(HalftoneTest, PrimaryAndExtremeColoursMatchAtEveryPosition) {
  const struct {
    RgbTriple colour;
    std::uint8_t index;
  } cases[] = {{{255, 255, 255}, 255}, {{0, 0, 0}, 0},     {{255, 0, 0}, 249},
               {{0, 255, 0}, 250},     {{0, 0, 255}, 252}, {{255, 255, 0}, 251}};
  for (const auto& c : cases) {
    for (std::uint32_t column = 0; column < 16; ++column) {
      for (std::uint32_t row = 0; row < 16; ++row) {
        EXPECT_EQ(HalftoneIndex(c.colour.red, c.colour.green, c.colour.blue, column, row), c.index)
            << int(c.colour.red) << "," << int(c.colour.green) << "," << int(c.colour.blue)
            << " at " << column << "," << row;
      }
    }
  }
}

TEST_F(HalftoneTest, GreysFollowTheThresholdOfTheirPosition) {
  // Grey 128 is 2 * 51 + 26: 26 exceeds threshold 0 and gives level 3, but not 38, which leaves
  // level 2. Greys 109 and 52 have remainders 7 and 1. The pair at (2, 0) and (0, 2) would show
  // column and row being swapped.
  const struct {
    std::uint8_t grey;
    std::uint32_t column, row;
    std::uint8_t index;
  } cases[] = {
      {128, 0, 0, 146},  // threshold 0: level 3
      {128, 0, 1, 109},  // threshold 38: level 2
      {128, 8, 9, 109},  // the matrix repeats every 8 columns and rows
      {109, 2, 0, 146},  // threshold 6 at column 2, row 0 ...
      {109, 0, 2, 109},  // ... but 9 at column 0, row 2
      {127, 1, 0, 109},  // remainder 25 does not exceed threshold 25
      {52, 0, 0, 109},   // remainder 1 exceeds threshold 0 ...
      {52, 4, 0, 67},    // ... but not threshold 1
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HalftoneIndex(c.grey, c.grey, c.grey, c.column, c.row), c.index)
        << int(c.grey) << " at " << c.column << "," << c.row;
  }
}

TEST_F(HalftoneTest, From24ConvertsEveryStoredPixelIncludingPadding) {
  // 3 pixels wide: stride 4, and the padding column is converted as well.
  TestPic picture(3, 2, 3);
  for (int row = 0; row < 2; ++row) {
    for (int column = 0; column < 4; ++column) Set24(picture, 0, column, row, 255, 255, 255);
  }
  Set24(picture, 0, 0, 0, 255, 0, 0);
  Set24(picture, 0, 1, 0, 0, 0, 255);
  Set24(picture, 0, 0, 1, 128, 128, 128);
  Set24(picture, 0, 3, 1, 0, 255, 0);

  // The filler 0xEE, 238, is not among the expected indices, so a pixel that is skipped shows up.
  std::vector<std::uint8_t> out(8, 0xEE);
  HalftoneFrom24(picture.pic, picture.Data(), out.data());
  // The grey at column 0 of row 1 meets threshold 38 and becomes 109. The last value is the green
  // put in the padding column.
  EXPECT_EQ(out, (std::vector<std::uint8_t>{249, 252, 255, 255, 109, 255, 255, 250}));
}

TEST_F(HalftoneTest, FrameOf24BitPictureGetsANewStrideByHeightBuffer) {
  TestPic picture(3, 3, 3);
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 4; ++column) Set24(picture, 0, column, row, 255, 0, 0);
  }
  ASSERT_EQ(HalftoneFrame(picture.pic, picture.Node()), 1);
  // Reading all of stride * height bytes lets the sanitizer catch a short buffer.
  const std::vector<std::uint8_t> got(picture.Data(), picture.Data() + 12);
  EXPECT_EQ(got, std::vector<std::uint8_t>(12, 249));
  EXPECT_EQ(picture.pic->bytes_per_pixel, 3);  // left for the loader to set
  EXPECT_TRUE(sink.Lines().empty());
}

TEST_F(HalftoneTest, FrameAllocationFailureKeepsThe24BitData) {
  TestPic picture(2, 2, 3);
  Set24(picture, 0, 0, 0, 1, 2, 3);
  std::uint8_t* before = picture.Data();
  const std::vector<std::uint8_t> bytes(before, before + picture.FrameBytes());

  // With 0 the next allocation fails; -1 turns the failures off again.
  common::FailAllocationsAfter(0);
  EXPECT_EQ(HalftoneFrame(picture.pic, picture.Node()), 0);
  common::FailAllocationsAfter(-1);

  EXPECT_EQ(sink.Lines(), (std::vector<std::string>{"ERROR: malloc: Not enough Memory!",
                                                    "ERROR: Could not create halftone-bitmap"}));
  // The same pointer and the same bytes show that the old buffer is given up only once the new one
  // exists.
  EXPECT_EQ(picture.Data(), before);
  EXPECT_EQ(std::vector<std::uint8_t>(before, before + picture.FrameBytes()), bytes);
}

TEST_F(HalftoneTest, PictureStopsAtTheFirstFailingFrame) {
  TestPic picture(1, 1, 3, 3);
  for (int n = 0; n < 3; ++n) Set24(picture, n, 0, 0, 255, 255, 255);
  std::uint8_t* second = picture.Data(1);
  std::uint8_t* third = picture.Data(2);

  // One allocation succeeds, so the first frame is converted and the second fails. The failing
  // frame and the one after it must keep their buffers, which leaves the picture partly converted.
  common::FailAllocationsAfter(1);
  EXPECT_EQ(HalftonePicture(picture.pic), 0);
  common::FailAllocationsAfter(-1);

  EXPECT_EQ(picture.Data(0)[0], 255);
  EXPECT_EQ(picture.Data(1), second);
  EXPECT_EQ(picture.Data(2), third);
  EXPECT_EQ(third[0], 255);  // still the blue byte of the 24-bit white
  EXPECT_EQ(sink.Lines().back(), "ERROR: Could not create halftone-bitmap");
}

TEST_F(HalftoneTest, PictureConvertsEveryIndexedFrame) {
  TestPic picture(4, 1, 1, 3);
  SetColour(picture, 1, 255, 0, 0);
  for (int n = 0; n < 3; ++n) std::memset(picture.Data(n), 1, 4);
  EXPECT_EQ(HalftonePicture(picture.pic), 1);
  for (int n = 0; n < 3; ++n) {
    EXPECT_EQ(std::vector<std::uint8_t>(picture.Data(n), picture.Data(n) + 4),
              std::vector<std::uint8_t>(4, 249))
        << "frame " << n;
  }
}

// Colour table with black at several indices besides 0, and colours near every level boundary.
void FillVariedColours(TestPic* picture) {
  // The ramp moves the channels in different ways so that their remainders differ: entry 100 is
  // (100, 155, 188), as 700 wraps to 188.
  for (int i = 0; i < 256; ++i) {
    const auto v = static_cast<std::uint8_t>(i);
    SetColour(*picture, i, v, static_cast<std::uint8_t>(255 - v), static_cast<std::uint8_t>(v * 7));
  }
  // These overrides must follow the ramp, which would write over them.
  for (int i : {0, 5, 77, 200}) SetColour(*picture, i, 0, 0, 0);
  SetColour(*picture, 1, 4, 4, 4);
  // Grey 50 is at level 0 with remainder 50, so it rises to level 1 except where the threshold is
  // 50, as at column 7 of row 0. There it would come out black, the result a drawn pixel must not
  // have when index 0 is transparent.
  SetColour(*picture, 2, 50, 50, 50);
}

TEST_F(HalftoneTest, TransparentIndexZeroStaysAndNoDrawnPixelBecomesZero) {
  TestPic picture(256, 16, 1);
  picture.pic->index0_transparent = 1;
  FillVariedColours(&picture);
  for (int row = 0; row < 16; ++row) {
    for (int column = 0; column < 256; ++column) {
      // The sum wraps at 256, so each row holds every index once, 0 included. A shift of 37 is 5
      // modulo 8, so over eight rows each index meets all eight columns of the matrix.
      picture.Data()[row * 256 + column] = static_cast<std::uint8_t>(column + row * 37);
    }
  }
  const std::vector<std::uint8_t> before(picture.Data(), picture.Data() + picture.FrameBytes());
  // Copied to show that the conversion only reads the colour table and does not alter it to
  // protect index 0.
  const common::BitmapInfo colours_before = *picture.pic->bitmap_info;

  HalftoneFrame(picture.pic, picture.Node());

  for (std::size_t i = 0; i < before.size(); ++i) {
    const std::uint8_t after = picture.Data()[i];
    if (before[i] == 0) {
      EXPECT_EQ(after, 0) << "pixel " << i;
    } else {
      EXPECT_NE(after, 0) << "pixel " << i << " was " << int(before[i]);
    }
    // Black drawn pixels go to the near-black.
    if (before[i] == 5 || before[i] == 77 || before[i] == 200) {
      EXPECT_EQ(after, 10);
    }
  }
  EXPECT_EQ(std::memcmp(&colours_before, picture.pic->bitmap_info, sizeof colours_before), 0);
}

TEST_F(HalftoneTest, IndexZeroIsAnOrdinaryColourWhenNotTransparent) {
  TestPic picture(4, 1, 1);
  SetColour(picture, 0, 255, 255, 255);
  SetColour(picture, 1, 0, 0, 0);
  // The other three pixels keep index 0, which is white here and must become 255 like any other
  // colour.
  picture.Data()[1] = 1;
  HalftoneIndexed(picture.pic, picture.Data(), picture.pic->bitmap_info->colours);
  EXPECT_EQ(std::vector<std::uint8_t>(picture.Data(), picture.Data() + 4),
            (std::vector<std::uint8_t>{255, 0, 255, 255}));
}

TEST_F(HalftoneTest, IndexedDitherRestartsAtColumnZeroOnEveryRow) {
  // Width 3, stride 4: a pattern counted across the whole buffer would reach row 1 at column 4.
  TestPic picture(3, 9, 1);
  SetColour(picture, 1, 90, 90, 90);
  SetColour(picture, 2, 52, 52, 52);
  // The stride is even, so each row starts with index 1, grey 90, and then alternates with grey
  // 52.
  for (std::size_t i = 0; i < picture.FrameBytes(); ++i) picture.Data()[i] = 1 + i % 2;
  const std::vector<std::uint8_t> before(picture.Data(), picture.Data() + picture.FrameBytes());

  HalftoneIndexed(picture.pic, picture.Data(), picture.pic->bitmap_info->colours);

  // Grey 90 has remainder 39: above threshold 38 at (0, 1), not above 39 at (4, 1).
  EXPECT_EQ(picture.Data()[4], 109);
  for (std::uint32_t row = 0; row < 9; ++row) {
    for (std::uint32_t column = 0; column < 4; ++column) {
      const std::size_t at = row * 4 + column;
      const std::uint8_t grey = before[at] == 1 ? 90 : 52;
      // HalftoneIndex serves as the reference, so the buffer loop must pass it the pixel's own
      // column and row, padding column included.
      EXPECT_EQ(picture.Data()[at], HalftoneIndex(grey, grey, grey, column, row))
          << column << "," << row;
    }
  }
}

TEST_F(HalftoneTest, NullArgumentsConvertNothing) {
  TestPic picture(4, 1, 1);
  SetColour(picture, 0, 255, 255, 255);
  std::uint8_t out[4] = {7, 7, 7, 7};

  HalftoneFrom24(nullptr, picture.Data(), out);
  HalftoneFrom24(picture.pic, nullptr, out);
  HalftoneIndexed(nullptr, picture.Data(), picture.pic->bitmap_info->colours);
  HalftoneIndexed(picture.pic, picture.Data(), nullptr);
  // Nothing to convert counts as success, so the result is 1 and no message is sent.
  EXPECT_EQ(HalftonePicture(nullptr), 1);
  EXPECT_EQ(HalftoneFrame(picture.pic, nullptr), 1);
  common::BitmapInfo* const colours = picture.pic->bitmap_info;
  // The pointer is set aside because the table is needed again when the picture is freed.
  picture.pic->bitmap_info = nullptr;
  EXPECT_EQ(HalftoneFrame(picture.pic, picture.Node()), 1);
  picture.pic->bitmap_info = colours;  // freed with the picture
  FlipPictureRows(nullptr);

  EXPECT_EQ(std::vector<std::uint8_t>(out, out + 4), std::vector<std::uint8_t>(4, 7));
  EXPECT_EQ(std::vector<std::uint8_t>(picture.Data(), picture.Data() + 4),
            std::vector<std::uint8_t>(4, 0));
  EXPECT_TRUE(sink.Lines().empty());
}

TEST_F(HalftoneTest, FlipReversesStoredRows) {
  const struct {
    std::int32_t height, bytes_per_pixel;
  } cases[] = {{1, 1}, {2, 1}, {3, 1}, {4, 3}, {3, 3}};
  for (const auto& c : cases) {
    TestPic picture(2, c.height, c.bytes_per_pixel);
    // Width 2 is stored with a stride of 4 pixels, so the padding moves along with its row.
    const std::size_t row_bytes = 4 * c.bytes_per_pixel;
    for (std::size_t i = 0; i < picture.FrameBytes(); ++i) {
      // Each byte holds its own position, at most 47 here, so its value tells where it came from
      // after the flip.
      picture.Data()[i] = static_cast<std::uint8_t>(i);
    }
    FlipPictureRows(picture.pic);
    for (std::size_t i = 0; i < picture.FrameBytes(); ++i) {
      const std::size_t row = i / row_bytes;
      // With height 3 and one byte a pixel, byte 1 must come from (3 - 1 - 0) * 4 + 1 = 9. Order
      // within a row is kept, and the middle row of an odd height stays in place.
      const std::size_t from = (c.height - 1 - row) * row_bytes + i % row_bytes;
      EXPECT_EQ(picture.Data()[i], from) << "height " << c.height << " byte " << i;
    }
  }
}

}  // namespace
}  // namespace tamblin::picture
