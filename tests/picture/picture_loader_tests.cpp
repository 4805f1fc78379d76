/*
 * Most tests here build a small picture file in memory, write it to the scratch directory and hand
 * its path to LoadPicture, then check the PicStruct that comes back and the lines a
 * RecordingMessageSink has caught. The sink is created before the load whose messages are checked.
 * The last two tests need no file: one moves rows inside a plain buffer with PicWidenRows, the
 * other feeds hand-made images to ImageToPic while allocations are made to fail.
 */
#include <gtest/gtest.h>

#include "common/memory.h"
#include "picture/halftone.h"
#include "picture/picture_builders.h"
#include "picture/picture_loader.h"
#include "support/program_state.h"
#include "support/recording_message_sink.h"
#include "support/scratch_dir.h"

namespace tamblin::picture {
namespace {

using test::BmpColourTable;
using test::BmpFile;
using test::Bytes;
using test::PcxFile;
using test::RecordingMessageSink;

// GoogleTest builds a new fixture for each test, so files written to dir_ by one test are not
// shared with the next through this member.
class PictureLoaderTest : public test::ProgramStateTest {
 protected:
  test::ScratchDir dir_;
};

// A 256-colour PCX whose pixel (x, y) is x + 10 * y, with the test palette.
Bytes Pcx256(std::uint16_t width, std::uint16_t height) {
  PcxFile pcx;
  // A row is rounded up to an even number of bytes, as PCX asks: width 101 gives 102, width 4
  // stays 4. The pad byte, if there is one, is written by the loop below like a pixel.
  pcx.Size(width, height).bytes_per_line = static_cast<std::uint16_t>(width + (width & 1));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < pcx.bytes_per_line; ++x) {
      // In PCX run-length coding a byte with its two top bits set is a count, so 0xC1 means "the
      // next byte once". That way a pixel value of 0xC0 or more cannot be taken for a count
      // itself.
      pcx.stream.push_back(0xC1);
      pcx.stream.push_back(static_cast<std::uint8_t>(x + 10 * y));
    }
  }
  // The palette of a 256-colour PCX follows the pixel data, so it must be appended after the last
  // row.
  const Bytes palette = test::PcxPalette256();
  pcx.stream.insert(pcx.stream.end(), palette.begin(), palette.end());
  return pcx.Build();
}

TEST_F(PictureLoaderTest, ExtensionChoosesReader) {
  const Bytes pcx = Pcx256(4, 1);
  BmpFile bmp;
  bmp.colour_table = BmpColourTable(256);
  bmp.pixels = {1, 0, 0, 0};
  struct Case {
    const char* file;
    Bytes bytes;
    bool loads;
    const char* name;
  };
  // The bytes are valid in all six cases, so a refusal can come only from the name. "sheet.gif"
  // holds a good PCX, and "sheet.Pcx" shows that mixed case is not accepted.
  const Case cases[] = {
      {"sheet.PCX", pcx, true, "PCX-Image"},
      {"sheet.pcx", pcx, true, "PCX-Image"},
      {"sheet.bmp", bmp.Build(), true, "BMP-Image"},
      {"sheet.BMP", bmp.Build(), true, "BMP-Image"},
      {"sheet.Pcx", pcx, false, nullptr},
      {"sheet.gif", pcx, false, nullptr},
  };
  for (const Case& c : cases) {
    // A sink per case keeps the lines of one load out of the next comparison.
    RecordingMessageSink sink;
    const std::string path = dir_.Write(c.file, c.bytes);
    PicStruct* pic = LoadPicture(path.c_str());
    EXPECT_EQ(pic != nullptr, c.loads) << c.file;
    if (pic != nullptr) {
      EXPECT_STREQ(pic->name, c.name);
      EXPECT_TRUE(sink.Lines().empty()) << c.file;
    } else {
      // A name the loader does not take is reported, not dropped without a word.
      EXPECT_EQ(sink.Lines(),
                std::vector<std::string>{"ERROR: Unknown picture type: " + path +
                                         " (the name must end in PCX, pcx, BMP, "
                                         "bmp, PNG, png, .ASEPRITE, .aseprite, .ASE or .ase)"});
    }
    // For the refused names this passes null, which PicFree has to accept.
    PicFree(pic);
  }
  RecordingMessageSink sink;
  // Two characters are fewer than the shortest accepted ending, so matching the end of the name
  // must cope with a string shorter than what it looks for.
  EXPECT_EQ(LoadPicture("cx"), nullptr);
  EXPECT_EQ(sink.Lines(),
            std::vector<std::string>{
                "ERROR: Unknown picture type: cx (the name "
                "must end in PCX, pcx, BMP, bmp, PNG, png, .ASEPRITE, .aseprite, .ASE or .ase)"});
}

TEST_F(PictureLoaderTest, ReaderFailureShowsPath) {
  const std::string missing_pcx = dir_.File("missing.pcx");
  const std::string missing_bmp = dir_.File("missing.bmp");
  // One sink spans both loads, so the order of the lines is checked too. Both paths are shown
  // once, and one of the two readers adds a reason of its own.
  RecordingMessageSink sink;
  EXPECT_EQ(LoadPicture(missing_pcx.c_str()), nullptr);
  EXPECT_EQ(LoadPicture(missing_bmp.c_str()), nullptr);
  EXPECT_EQ(sink.Lines(),
            (std::vector<std::string>{"ERROR: " + missing_pcx, "ERROR: Could not open file.",
                                      "ERROR: " + missing_bmp}));
}

TEST_F(PictureLoaderTest, WidthIsWidenedToStride) {
  RecordingMessageSink sink;
  // The file's rows are 102 bytes, the picture's 104: 101 is rounded up to a multiple of 4, which
  // Windows bitmaps require of a row.
  PicStruct* pic = LoadPicture(dir_.Write("a.pcx", Pcx256(101, 3)).c_str());
  ASSERT_NE(pic, nullptr);
  EXPECT_EQ(pic->width, 101);
  EXPECT_EQ(pic->stride, 104);
  EXPECT_EQ(pic->height, 3);
  EXPECT_EQ(pic->depth, 8);
  EXPECT_EQ(pic->bytes_per_pixel, 1);
  EXPECT_EQ(pic->color_count, 256u);
  EXPECT_EQ(pic->frame_count, 1);
  EXPECT_EQ(pic->first_frame->number, 0);
  EXPECT_EQ(pic->packed, 0);
  EXPECT_EQ(pic->index0_transparent, 0);
  const common::BitmapInfoHeader& header = pic->bitmap_info->header;
  EXPECT_EQ(header.size, 40u);
  // The bitmap header carries the stride, not the visible width, so the pixel data can be drawn as
  // a bitmap 104 wide while pic->width stays 101.
  EXPECT_EQ(header.width, 104);
  EXPECT_EQ(header.height, 3);
  EXPECT_EQ(header.planes, 1);
  EXPECT_EQ(header.bit_count, 8);
  EXPECT_EQ(header.compression, 0u);
  EXPECT_EQ(header.colours_used, 256u);
  const std::uint8_t* data = pic->first_frame->data;
  for (int y = 0; y < 3; ++y) {
    // Rows are found by stride and the padding columns are left unchecked. Pixel (3, 2), for
    // example, is at 2 * 104 + 3 = 211 and holds 23.
    for (int x = 0; x < 101; ++x)
      ASSERT_EQ(data[y * 104 + x], (x + 10 * y) & 0xFF) << x << "," << y;
  }
  // The three components differ, so red and blue stored in the wrong order would be noticed.
  const common::RgbQuad& entry = pic->bitmap_info->colours[200];
  EXPECT_EQ(entry.red, 200);
  EXPECT_EQ(entry.green, 55);
  EXPECT_EQ(entry.blue, 100);
  EXPECT_TRUE(sink.Lines().empty());
}

TEST_F(PictureLoaderTest, SixteenColours) {
  PcxFile pcx;
  pcx.bits = 4;
  pcx.Size(2, 1).bytes_per_line = 1;
  // Entry n takes bytes 3n to 3n + 2, so entry 15 starts at byte 45 and is (46, 47, 48).
  for (int i = 0; i < 48; ++i) pcx.palette16[i] = static_cast<std::uint8_t>(i + 1);
  // One byte holds both pixels, high half first: 3, then 15. It is below 0xC0, so it is a literal
  // and not a run count. After loading, each index has a byte to itself, hence depth 8.
  pcx.stream = {0x3F};
  PicStruct* pic = LoadPicture(dir_.Write("a.pcx", pcx.Build()).c_str());
  ASSERT_NE(pic, nullptr);
  EXPECT_EQ(pic->depth, 8);
  EXPECT_EQ(pic->color_count, 16u);
  EXPECT_EQ(pic->bitmap_info->header.colours_used, 16u);
  EXPECT_EQ(pic->first_frame->data[1], 15);
  EXPECT_EQ(pic->bitmap_info->colours[15].red, 46);
  EXPECT_EQ(pic->bitmap_info->colours[15].blue, 48);
}

TEST_F(PictureLoaderTest, DepthsOneAndFourAreRefused) {
  PcxFile mono;
  mono.bits = 1;
  mono.Size(8, 1).bytes_per_line = 1;
  mono.stream = {0x00};
  BmpFile four;
  four.bit_count = 4;
  four.colour_table = BmpColourTable(16);
  four.pixels = {0x10, 0, 0, 0};
  BmpFile one;
  one.bit_count = 1;
  one.colour_table = BmpColourTable(2);
  one.pixels = {0x80, 0, 0, 0};
  const std::pair<const char*, Bytes> cases[] = {
      {"mono.pcx", mono.Build()}, {"four.bmp", four.Build()}, {"one.bmp", one.Build()}};
  for (const auto& [file, bytes] : cases) {
    RecordingMessageSink sink;
    EXPECT_EQ(LoadPicture(dir_.Write(file, bytes).c_str()), nullptr) << file;
    // The refusal is this single line, with no path after it, unlike a file that cannot be read.
    EXPECT_EQ(sink.Lines(),
              (std::vector<std::string>{"ERROR: Only depths 8 and 24 are supported yet."}))
        << file;
    // A refused picture must not stay behind in the picture list.
    EXPECT_EQ(PicListCount(), 0) << file;
  }
}

TEST_F(PictureLoaderTest, TrueColourIsHalftoned) {
  BmpFile bmp;
  bmp.width = 3;
  bmp.height = 2;
  bmp.bit_count = 24;
  bmp.pixels = Bytes(2 * 12, 0);  // black, rows padded to 12 bytes
  RecordingMessageSink sink;
  PicStruct* pic = LoadPicture(dir_.Write("rgb.bmp", bmp.Build()).c_str());
  ASSERT_NE(pic, nullptr);
  EXPECT_EQ(pic->stride, 4);
  // depth keeps the 24 bits of the source while bytes_per_pixel describes the converted data, one
  // palette index per pixel.
  EXPECT_EQ(pic->depth, 24);
  EXPECT_EQ(pic->bytes_per_pixel, 1);
  EXPECT_EQ(pic->bitmap_info->header.colours_used, 256u);
  for (int i = 0; i < 256; ++i) {
    ASSERT_EQ(pic->bitmap_info->colours[i].red, picture::halftone_rgb[i].red) << i;
    ASSERT_EQ(pic->bitmap_info->colours[i].blue, picture::halftone_rgb[i].blue) << i;
  }
  // Eight bytes are stride 4 times 2 rows, so the padding column has to come out black as well.
  for (int i = 0; i < 8; ++i) {
    const common::RgbQuad& colour = pic->bitmap_info->colours[pic->first_frame->data[i]];
    EXPECT_EQ(colour.red + colour.green + colour.blue, 0) << i;
  }
  EXPECT_TRUE(sink.Lines().empty());
}

TEST_F(PictureLoaderTest, WidenRows) {
  PicStruct pic{};
  pic.width = 5;
  pic.stride = 8;
  pic.height = 2;
  std::uint8_t block[16];
  for (int i = 0; i < 16; ++i) block[i] = static_cast<std::uint8_t>(i < 10 ? i + 1 : 0xEE);
  // The rows arrive packed, 1 to 5 and 6 to 10, and row 1 moves from offset 5 to offset 8. Source
  // and target overlap, so a plain forward copy would overwrite 9 and 10 before reading them.
  // Bytes 5 to 7 keep their old values, as the padding is not cleared.
  PicWidenRows(&pic, block, 1);
  EXPECT_EQ(Bytes(block, block + 16),
            (Bytes{1, 2, 3, 4, 5, 6, 7, 8, 6, 7, 8, 9, 10, 0xEE, 0xEE, 0xEE}));

  // With width equal to stride the rows are already in place and must stay as they are. The null
  // calls below pass if they return.
  pic.width = pic.stride = 8;
  std::uint8_t same[16] = {1, 2, 3};
  PicWidenRows(&pic, same, 1);
  EXPECT_EQ(same[0], 1);
  EXPECT_EQ(same[2], 3);
  PicWidenRows(&pic, nullptr, 1);
  PicWidenRows(nullptr, same, 1);
}

TEST_F(PictureLoaderTest, ConversionConsumesImageOnEveryFailure) {
  RecordingMessageSink sink;
  // PicCreate needs two allocations, PicAddFrame one, the colour block one.
  for (long successes = 0; successes <= 4; ++successes) {
    Image* image = ImageNewIndexed(5, 2, 8);
    image->name = common::lstrdup("PCX-Image");
    image->colormap.count = 0;
    // The limit is set after the image is built, so that only allocations inside ImageToPic count.
    // With 0 to 3 successes one of the four fails, with 4 none does.
    common::FailAllocationsAfter(successes);
    PicStruct* pic = ImageToPic(image);
    // Normal allocation has to be back before the next round builds its image.
    common::FailAllocationsAfter(-1);
    EXPECT_EQ(pic != nullptr, successes == 4) << successes;
    PicFree(pic);
  }
  // A closed list refuses the picture; the image still goes (LeakSanitizer checks).
  PicListClose();
  Image* image = ImageNewTrueColor(2, 2);
  EXPECT_EQ(ImageToPic8(image), nullptr);
  EXPECT_EQ(ImageToPic(nullptr), nullptr);
}

}  // namespace
}  // namespace tamblin::picture
