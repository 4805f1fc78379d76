// What the loader makes of PNG pictures: palettes, grey ramps, pictures of few colours, and
// transparency keyed to one index.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "picture/halftone.h"
#include "picture/pic_struct.h"
#include "picture/picture_loader.h"
#include "picture_writers/png_form_writer.h"
#include "support/program_state.h"
#include "support/recording_message_sink.h"
#include "support/scratch_dir.h"

namespace tamblin::picture {
namespace {

using test::RecordingMessageSink;

// Adds to the program state fixture a scratch directory and a helper that takes a picture
// description all the way through a file on disk.
class PngLoadingTest : public test::ProgramStateTest {
 protected:
  // Encodes the picture, writes it under the given name and loads it, giving null when the loader
  // refuses. The name matters because its ending picks the reader. An empty encoding is reported
  // with EXPECT, since the ASSERT macros can't be used in a function that returns a value.
  PicStruct* Load(const picture_writers::PngPicture& picture, const std::string& name = "p.png") {
    const std::vector<std::uint8_t> bytes = picture_writers::EncodePngForm(picture);
    EXPECT_FALSE(bytes.empty());
    return LoadPicture(dir_.Write(name, bytes).c_str());
  }

  test::ScratchDir dir_;
};

// An RGBA picture of 8-bit samples from 0xRRGGBBAA values, rows top first.
picture_writers::PngPicture Rgba(std::uint32_t width, std::uint32_t height,
                                 const std::vector<std::uint32_t>& pixels) {
  picture_writers::PngPicture picture;
  picture.width = width;
  picture.height = height;
  // Colour type 6 is RGBA, so four samples are needed per pixel. The caller must pass width *
  // height values, as nothing here checks it.
  picture.color_type = 6;
  for (const std::uint32_t pixel : pixels) {
    // Takes the bytes from the top down: 0xFF0000FF becomes the samples FF, 00, 00, FF.
    for (int shift = 24; shift >= 0; shift -= 8) picture.samples.push_back((pixel >> shift) & 0xFF);
  }
  return picture;
}

std::uint8_t At(const PicStruct* pic, int x, int y) {
  // Rows are stride bytes apart, not width: in a picture 5 wide with stride 8, pixel (4, 1) is
  // byte 12.
  return pic->first_frame->data[y * pic->stride + x];
}

std::uint32_t Colour(const PicStruct* pic, int index) {
  // Packs an entry as 0xRRGGBB whatever the order of the fields in RgbQuad, so that (70, 80, 90)
  // compares as 0x46505A.
  const common::RgbQuad& entry = pic->bitmap_info->colours[index];
  return (std::uint32_t{entry.red} << 16) | (std::uint32_t{entry.green} << 8) | entry.blue;
}

TEST_F(PngLoadingTest, BothSpellingsOfTheExtensionRead) {
  picture_writers::PngPicture grey;
  grey.width = 2;
  grey.height = 1;
  grey.samples = {3, 200};
  RecordingMessageSink sink;
  for (const char* name : {"a.png", "a.PNG"}) {
    PicStruct* pic = Load(grey, name);
    ASSERT_NE(pic, nullptr) << name;
    EXPECT_STREQ(pic->name, "PNG-Image");
    PicFree(pic);
  }
  // Checked before the refused name is loaded, because the same sink then collects its error.
  EXPECT_TRUE(sink.Lines().empty());
  // Letter case matters, as for the other endings.
  EXPECT_EQ(Load(grey, "a.Png"), nullptr);
  ASSERT_EQ(sink.Lines().size(), 1u);
  // rfind with position 0 tests for a prefix, which leaves the path and the list of endings out of
  // the comparison.
  EXPECT_EQ(sink.Lines()[0].rfind("ERROR: Unknown picture type: ", 0), 0u);
}

TEST_F(PngLoadingTest, PalettePictureKeepsItsPalette) {
  picture_writers::PngPicture picture;
  picture.width = 5;
  picture.height = 2;
  picture.color_type = 3;
  picture.bit_depth = 4;
  // Three entries, although 4 bits could address 16: color_count has to follow the palette in the
  // file, not the bit depth.
  picture.palette_rgb = {10, 20, 30, 40, 50, 60, 70, 80, 90};
  picture.samples = {0, 1, 2, 1, 0, 2, 2, 1, 0, 0};
  RecordingMessageSink sink;
  PicStruct* pic = Load(picture);
  ASSERT_NE(pic, nullptr);
  EXPECT_EQ(pic->depth, 8);
  EXPECT_EQ(pic->stride, 8);
  EXPECT_EQ(pic->color_count, 3u);
  EXPECT_EQ(pic->bitmap_info->header.colours_used, 3u);
  // -1 means that no index is transparent.
  EXPECT_EQ(pic->key_index, -1);
  EXPECT_EQ(Colour(pic, 2), 0x46505Au);
  EXPECT_EQ(At(pic, 2, 0), 2);
  EXPECT_EQ(At(pic, 4, 1), 0);
  EXPECT_TRUE(sink.Lines().empty());
}

TEST_F(PngLoadingTest, GreyUpToEightBitsGetsARamp) {
  picture_writers::PngPicture picture;
  picture.width = 4;
  picture.height = 1;
  picture.bit_depth = 2;
  picture.samples = {0, 1, 2, 3};
  PicStruct* pic = Load(picture);
  ASSERT_NE(pic, nullptr);
  EXPECT_EQ(pic->color_count, 4u);
  EXPECT_EQ(pic->depth, 8);
  // Two bits give four levels spread evenly from black to white, 255 / 3 = 85 = 0x55 apart:
  // 0x000000, 0x555555, 0xAAAAAA, 0xFFFFFF. The pixels keep their raw sample as index.
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(At(pic, i, 0), i);
    EXPECT_EQ(Colour(pic, i), 0x555555u * static_cast<std::uint32_t>(i));
  }
}

TEST_F(PngLoadingTest, FewColoursBecomeAPaletteInOrderOfAppearance) {
  // Transparent pixels of different colours count as one colour, in the place the first one
  // appears; an opaque pixel of the same colour as a transparent one keeps its own index.
  const std::vector<std::uint32_t> pixels = {
      0xFF0000FF, 0x00FF00FF, 0x12345600, 0xFF0000FF,  // red, green, clear, red
      0xABCDEF10, 0x123456FF, 0x0000FF7F, 0x0000FF80,  // clear, opaque (12 34 56), clear, blue
  };
  RecordingMessageSink sink;
  PicStruct* pic = Load(Rgba(4, 2, pixels));
  ASSERT_NE(pic, nullptr);
  EXPECT_EQ(pic->depth, 8);
  EXPECT_EQ(pic->color_count, 5u);
  EXPECT_EQ(pic->key_index, 2);
  // Alpha 0x7F still counts as clear and 0x80 as opaque, which is why the last two pixels get 2
  // and 4 although both are blue.
  const int expected[2][4] = {{0, 1, 2, 0}, {2, 3, 2, 4}};
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 4; ++x) EXPECT_EQ(At(pic, x, y), expected[y][x]) << x << "," << y;
  }
  EXPECT_EQ(Colour(pic, 0), 0xFF0000u);
  EXPECT_EQ(Colour(pic, 1), 0x00FF00u);
  EXPECT_EQ(Colour(pic, 2), 0x000000u);  // the colour transparent pixels show in
  EXPECT_EQ(Colour(pic, 3), 0x123456u);
  EXPECT_EQ(Colour(pic, 4), 0x0000FFu);
  EXPECT_TRUE(sink.Lines().empty());
}

TEST_F(PngLoadingTest, PaletteTransparentEntriesShareTheFirstOne) {
  picture_writers::PngPicture picture;
  picture.width = 4;
  picture.height = 2;
  picture.color_type = 3;
  // Entries 1 and 3 are transparent (alpha 0 and 127), entry 2 opaque enough (128).
  picture.palette_rgb = {1, 1, 1, 9, 9, 9, 2, 2, 2, 9, 9, 9};
  picture.palette_alpha = {255, 0, 128, 127};
  picture.samples = {0, 3, 2, 1, 1, 0, 3, 2};
  PicStruct* pic = Load(picture);
  ASSERT_NE(pic, nullptr);
  // The shared index is the transparent one met first in the pixels, not the lowest in the
  // palette: the second pixel uses entry 3 before any uses entry 1. Pixels of entry 1 are
  // therefore changed to 3.
  EXPECT_EQ(pic->key_index, 3);
  // Entry 1 is no longer used by a pixel but stays in the palette, so the other indices need not
  // move.
  EXPECT_EQ(pic->color_count, 4u);
  const int expected[2][4] = {{0, 3, 2, 3}, {3, 0, 3, 2}};
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 4; ++x) EXPECT_EQ(At(pic, x, y), expected[y][x]) << x << "," << y;
  }
  // The key entry was (9, 9, 9) in the file and is turned black.
  EXPECT_EQ(Colour(pic, 3), 0u);
}

TEST_F(PngLoadingTest, NothingTransparentKeepsTheBottomRightRule) {
  picture_writers::PngPicture picture = Rgba(2, 1, {0x102030FF, 0x405060FF});
  PicStruct* pic = Load(picture);
  ASSERT_NE(pic, nullptr);
  EXPECT_EQ(pic->key_index, -1);
  // A tRNS that no pixel uses keys nothing either.
  picture_writers::PngPicture grey;
  grey.width = 2;
  grey.height = 1;
  grey.samples = {3, 4};
  // In a grey picture the key is a sample value. The pixels are 3 and 4, so 5 matches neither.
  grey.key_samples = {5};
  pic = Load(grey);
  ASSERT_NE(pic, nullptr);
  EXPECT_EQ(pic->key_index, -1);
}

// 20 x 17 pixels of distinct colours, more than 256 even with a band of them transparent.
picture_writers::PngPicture ManyColours(bool with_transparency) {
  std::vector<std::uint32_t> pixels;
  for (std::uint32_t i = 0; i < 20 * 17; ++i) {
    // The multiplier is odd, so the products stay distinct modulo 2^24 and the mask cannot make
    // two pixels equal.
    const std::uint32_t rgb = (i * 0x010305u + 0x000200u) & 0xFFFFFFu;
    // The first 3 of 20 columns are clear, 51 pixels in all. The 289 opaque ones are still more
    // than a palette of 256 can hold, so both variants have to be halftoned.
    const bool clear = with_transparency && i % 20 < 3;
    pixels.push_back((rgb << 8) | (clear ? 0x00 : 0xFF));
  }
  // One opaque pure black: it matches halftone index 0, which transparency takes.
  pixels[105] = 0x000000FF;
  return Rgba(20, 17, pixels);
}

TEST_F(PngLoadingTest, ManyColoursAreHalftonedAndTransparencyKeepsIndexZero) {
  for (const bool with_transparency : {false, true}) {
    SCOPED_TRACE(with_transparency);
    RecordingMessageSink sink;
    PicStruct* pic = Load(ManyColours(with_transparency));
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(pic->depth, 24);
    EXPECT_EQ(pic->bytes_per_pixel, 1);
    EXPECT_EQ(pic->bitmap_info->header.colours_used, 256u);
    EXPECT_EQ(Colour(pic, 10), 0x040404u);  // the halftone palette
    // Halftoned pictures with transparency use a fixed key, index 0, instead of one found by order
    // of appearance.
    EXPECT_EQ(pic->key_index, with_transparency ? 0 : -1);
    for (int y = 0; y < 17; ++y) {
      for (int x = 0; x < 20; ++x) {
        const bool clear = with_transparency && x < 3;
        if (clear) {
          // A clear pixel goes to 0 whatever colour lies under its alpha.
          EXPECT_EQ(At(pic, x, y), 0) << x << "," << y;
        } else if (with_transparency) {
          // An opaque pixel at 0 would vanish, so its colour must be matched to some other entry.
          // Without transparency index 0 is an ordinary colour and is left unchecked.
          EXPECT_NE(At(pic, x, y), 0) << x << "," << y;
        }
      }
    }
    if (with_transparency) {
      // Pixel (5, 5) is element 5 * 20 + 5 = 105, the opaque black one, which has to settle for
      // the near-black entry.
      EXPECT_EQ(At(pic, 5, 5), kHalftoneNearBlack);
    }
    EXPECT_TRUE(sink.Lines().empty());
    PicFree(pic);
  }
}

TEST_F(PngLoadingTest, DamagedPngShowsItsReasonThenThePath) {
  picture_writers::PngPicture picture = Rgba(2, 1, {0x102030FF, 0x405060FF});
  std::vector<std::uint8_t> bytes = picture_writers::EncodePngForm(picture);
  // Half of the file keeps the signature and the header but loses the end, so the failure comes
  // from the image data and not from the file type.
  bytes.resize(bytes.size() / 2);
  const std::string path = dir_.Write("cut.png", bytes);
  RecordingMessageSink sink;
  EXPECT_EQ(LoadPicture(path.c_str()), nullptr);
  // The order is fixed: the reader reports its reason first, and the path follows once the failure
  // has come back to the loader.
  EXPECT_EQ(sink.Lines(), (std::vector<std::string>{"ERROR: PNG: file ends before the last row",
                                                    "ERROR: " + path}));
  EXPECT_EQ(PicListCount(), 0);
}

}  // namespace
}  // namespace tamblin::picture
