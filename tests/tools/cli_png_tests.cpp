// tamblin-cli with PNG pictures: info's fields, decode keeping transparency, frames of a PNG
// sheet, and a damaged PNG refused with its reason.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "apng_reader.h"
#include "common/file_reader.h"
#include "common/picture_limits.h"
#include "picture/decoded_picture.h"
#include "picture/image.h"
#include "picture/png_reader.h"
#include "picture_writers/png_form_writer.h"
#include "support/recording_message_sink.h"
#include "support/scratch_dir.h"
#include "tools/cli_runner.h"

namespace tamblin::picture {
namespace {

using picture_writers::PngPicture;

using test::CliRun;
using test::kCli;

// Standard output and standard error together.
CliRun RunCli(const std::string& arguments) {
  // Merging the two streams lets a test match an error line and the normal output in one string; a
  // test that compares the whole string also fails on a stray message.
  return test::RunShell(kCli + " " + arguments + " 2>&1");
}

// The PNG a command wrote, through our reader.
ImagePtr ReadBack(const std::string& path) {
  // Nothing reads this sink; it is declared first so that it exists for the whole of the decode.
  test::RecordingMessageSink quiet;
  std::vector<std::uint8_t> bytes;
  // An unreadable file gives a null image, so callers assert on the pointer before they touch its
  // fields.
  if (!common::ReadWholeFile(path.c_str(), common::kMaxPictureFileBytes, &bytes)) return nullptr;
  return ImagePtr(ReadPngBytes(bytes.data(), bytes.size(), nullptr));
}

// Samples run row by row, one value per channel at the picture's own depth: (1, 1, 4, 8, {9, 255})
// is one pixel of grey 9 with alpha 255. The type is PNG's colour type: 0 grey, 2 RGB, 3 palette,
// 4 grey with alpha, 6 RGBA. Palette, palette alpha and key are set by the caller afterwards.
PngPicture Picture(std::uint32_t width, std::uint32_t height, int type, int depth,
                   std::vector<std::uint16_t> samples) {
  PngPicture picture;
  picture.width = width;
  picture.height = height;
  picture.color_type = type;
  picture.bit_depth = depth;
  picture.samples = std::move(samples);
  return picture;
}

class CliPngTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(kCli)) GTEST_SKIP() << kCli << " has not been built";
  }
  // Returns the path, which most tests put unquoted into a shell line; a name with a space would
  // be split into two arguments.
  std::string Write(const std::string& name, const PngPicture& picture) {
    return dir_.Write(name, picture_writers::EncodePngForm(picture));
  }
  test::ScratchDir dir_;
};

// Transparency must be reported from three sources: palette alpha, a key sample, and a colour type
// with an alpha channel. The pictures pair cases with and without each, and the 16-bit and
// interlaced ones cover the remaining fields.
TEST_F(CliPngTest, InfoPrintsThePngFields) {
  PngPicture palette = Picture(3, 2, 3, 4, {0, 1, 2, 2, 1, 0});
  palette.palette_rgb = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  PngPicture keyed_palette = palette;
  // One alpha value for three palette entries: a tRNS table may be shorter than the palette, and
  // the entries past its end are opaque.
  keyed_palette.palette_alpha = {0};
  PngPicture grey16 = Picture(5, 3, 0, 16, std::vector<std::uint16_t>(15, 700));
  grey16.interlaced = true;
  PngPicture grey_keyed = Picture(1, 1, 0, 8, {3});
  grey_keyed.key_samples = {3};
  struct Case {
    const char* name;
    PngPicture picture;
    // Starts with the number of the width, because the loop puts the format line and "width: " in
    // front of it.
    const char* facts;
  };
  const Case cases[] = {
      {"palette.png", palette,
       "3\nheight: 2\nbit_depth: 4\ncolor_type: palette\ninterlace: none\ntransparency: no\n"},
      {"keyed.png", keyed_palette,
       "3\nheight: 2\nbit_depth: 4\ncolor_type: palette\ninterlace: none\ntransparency: yes\n"},
      {"grey16.png", grey16,
       "5\nheight: 3\nbit_depth: 16\ncolor_type: gray\ninterlace: adam7\ntransparency: no\n"},
      {"grey_keyed.png", grey_keyed,
       "1\nheight: 1\nbit_depth: 8\ncolor_type: gray\ninterlace: none\ntransparency: yes\n"},
      {"ga.png", Picture(1, 1, 4, 8, {9, 255}),
       "1\nheight: 1\nbit_depth: 8\ncolor_type: gray-alpha\ninterlace: none\ntransparency: yes\n"},
      {"rgb.png", Picture(1, 1, 2, 16, {1, 2, 3}),
       "1\nheight: 1\nbit_depth: 16\ncolor_type: rgb\ninterlace: none\ntransparency: no\n"},
      {"rgba.png", Picture(1, 1, 6, 8, {1, 2, 3, 4}),
       "1\nheight: 1\nbit_depth: 8\ncolor_type: rgba\ninterlace: none\ntransparency: yes\n"},
  };
  for (const Case& c : cases) {
    const CliRun run = RunCli("info " + Write(c.name, c.picture));
    EXPECT_EQ(run.exit_code, 0) << c.name;
    // The whole output is compared, so a new, missing or reordered field fails here and the table
    // above must change with it.
    EXPECT_EQ(run.out, std::string("format: PNG\nwidth: ") + c.facts) << c.name;
  }
}

TEST_F(CliPngTest, DecodeKeepsTransparency) {
  const std::string out = dir_.File("out.png");
  // A palette picture with tRNS stays one, alpha table and indices as they were.
  PngPicture palette = Picture(3, 1, 3, 8, {2, 0, 1});
  palette.palette_rgb = {10, 11, 12, 20, 21, 22, 30, 31, 32};
  palette.palette_alpha = {255, 0};
  // Every decode to a PNG in this test writes the same file. The exit code has to be asserted
  // before reading back, or a failed run would leave the previous picture to be checked.
  ASSERT_EQ(RunCli("decode " + Write("p.png", palette) + " " + out).exit_code, 0);
  auto image = ReadBack(out);
  ASSERT_NE(image, nullptr);
  ASSERT_EQ(image->kind, ImageKind::Indexed);
  ASSERT_NE(image->alpha, nullptr);
  // Only the three pixels of the single row are compared, so any fill after them does not matter.
  EXPECT_EQ(std::vector<std::uint8_t>(image->data, image->data + 3),
            (std::vector<std::uint8_t>{2, 0, 1}));
  EXPECT_EQ(image->alpha[0], 255);
  EXPECT_EQ(image->alpha[1], 0);
  // The source gave alpha for two entries only; the third must read back as opaque.
  EXPECT_EQ(image->alpha[2], 255);

  // Grey with tRNS and RGBA become RGBA with the stored values; an opaque RGBA becomes RGB.
  PngPicture grey = Picture(2, 1, 0, 4, {3, 5});
  // Four-bit grey widens by 17, so 3 becomes 51 and 5 becomes 85. The second pixel equals the key
  // and gets alpha 0, yet its grey of 85 must survive.
  grey.key_samples = {5};
  ASSERT_EQ(RunCli("decode " + Write("g.png", grey) + " " + out).exit_code, 0);
  EXPECT_NE(RunCli("info " + out).out.find("color_type: rgba"), std::string::npos);
  image = ReadBack(out);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(std::vector<std::uint8_t>(image->data, image->data + 8),
            (std::vector<std::uint8_t>{51, 51, 51, 255, 85, 85, 85, 0}));

  // Sixteen-bit samples come out as their high bytes: 0x1234 gives 0x12, 0x0100 gives 1, and the
  // alpha 0x7F00 gives 0x7F.
  const std::string rgba =
      Write("c.png",
            Picture(2, 1, 6, 16, {0x1234, 0x5678, 0x9ABC, 0xFFFF, 0x0100, 0x0200, 0x0300, 0x7F00}));
  ASSERT_EQ(RunCli("decode " + rgba + " " + out).exit_code, 0);
  image = ReadBack(out);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(std::vector<std::uint8_t>(image->data, image->data + 8),
            (std::vector<std::uint8_t>{0x12, 0x56, 0x9A, 0xFF, 1, 2, 3, 0x7F}));
  // To PPM: the stored red, green and blue, transparent or not.
  const std::string ppm = dir_.File("out.ppm");
  ASSERT_EQ(RunCli("decode " + rgba + " " + ppm).exit_code, 0);
  std::vector<std::uint8_t> bytes;
  ASSERT_TRUE(common::ReadWholeFile(ppm.c_str(), common::kMaxPictureFileBytes, &bytes));
  // Keeps the iterator arithmetic below in range. The last six bytes are the two RGB pixels, which
  // spares the test from parsing the PPM header.
  ASSERT_GE(bytes.size(), 6u);
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.end() - 6, bytes.end()),
            (std::vector<std::uint8_t>{0x12, 0x56, 0x9A, 1, 2, 3}));

  const std::string opaque = Write("o.png", Picture(1, 1, 6, 8, {1, 2, 3, 255}));
  ASSERT_EQ(RunCli("decode " + opaque + " " + out).exit_code, 0);
  // The newline is part of the match: without it "color_type: rgba" would pass as well.
  EXPECT_NE(RunCli("info " + out).out.find("color_type: rgb\n"), std::string::npos);
}

TEST_F(CliPngTest, FramesCutAPngSheetWithATransparentBackground) {
  // Two 10 x 8 frames (border of red, filled green) on a transparent background whose
  // bottom-right pixel is opaque: the transparency is the key, whatever that pixel is.
  const std::uint32_t width = 24, height = 11;
  std::vector<std::uint16_t> samples;
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      const bool in_band = y >= 1 && y <= 8;
      // The frames cover columns 1 to 10 and 12 to 21 in rows 1 to 8, leaving column 11 as the
      // gap. Taking off the one-pixel border gives the 8 x 6 frame size expected below.
      const bool frame = in_band && ((x >= 1 && x <= 10) || (x >= 12 && x <= 21));
      const bool border = frame && (y == 1 || y == 8 || x == 1 || x == 10 || x == 12 || x == 21);
      // Pixel (23, 10) lies outside both frames. It is opaque blue, so taking the key from the
      // bottom-right corner would pick a colour that the rest of the background does not have.
      if (x == width - 1 && y == height - 1) {
        samples.insert(samples.end(), {0, 0, 255, 255});
      } else if (border) {
        samples.insert(samples.end(), {255, 0, 0, 255});
      } else if (frame) {
        samples.insert(samples.end(), {0, 255, 0, 255});
      } else {
        samples.insert(samples.end(), {0, 0, 0, 0});
      }
    }
  }
  const CliRun run =
      RunCli("frames " + Write("sheet.png", Picture(width, height, 6, 8, samples)) + " --policy 0");
  EXPECT_EQ(run.exit_code, 0) << run.out;
  EXPECT_NE(run.out.find("frames: 2\nframe size: 8 x 6\nkey index: 0\n"), std::string::npos)
      << run.out;
}

// A sheet of two 10 x 8 frames on a transparent background, each frame's interior in colours of
// its own place, with a soft pixel and a transparent one: RGBA samples, a pixel's 4 at a time.
std::vector<std::uint16_t> SoftEdgedSheet(std::uint32_t width, std::uint32_t height) {
  std::vector<std::uint16_t> samples;
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      const bool in_band = y >= 1 && y <= 8;
      const bool frame = in_band && ((x >= 1 && x <= 10) || (x >= 12 && x <= 21));
      const bool border = frame && (y == 1 || y == 8 || x == 1 || x == 10 || x == 12 || x == 21);
      // Tested before the interior cases, so the border keeps one unbroken colour.
      if (border) {
        samples.insert(samples.end(), {200, 30, 60, 255});
      } else if (frame && (x == 3 || x == 15) && y == 3) {
        // The first frame gets alpha 128 and the second alpha 1, so a half-transparent and an
        // almost transparent pixel both have to survive.
        samples.insert(samples.end(), {10, 20, 30, static_cast<std::uint16_t>(x == 3 ? 128 : 1)});
      } else if (frame && x == 4 && y == 4) {
        // Column 4 lies in the first frame only, so the second frame has no fully transparent
        // interior pixel.
        samples.insert(samples.end(), {0, 0, 0, 0});
      } else if (frame) {
        // Colours depend on the position, so a shifted, flipped or swapped frame shows up in the
        // comparison. Pixel (2, 2) is 20, 40, 102; the largest interior values are 200, 140 and
        // 120, which fit in eight bits.
        samples.insert(samples.end(), {static_cast<std::uint16_t>(x * 10),
                                       static_cast<std::uint16_t>(y * 20),
                                       static_cast<std::uint16_t>(100 + x), 255});
      } else {
        samples.insert(samples.end(), {0, 0, 0, 0});
      }
    }
  }
  return samples;
}

// The RGBA of the sheet's pixels from (left, top), w x h of them.
std::vector<std::uint8_t> Region(const std::vector<std::uint16_t>& samples, std::uint32_t width,
                                 std::uint32_t left, std::uint32_t top, std::uint32_t w,
                                 std::uint32_t h) {
  std::vector<std::uint8_t> rgba;
  for (std::uint32_t y = top; y < top + h; ++y) {
    for (std::uint32_t x = left; x < left + w; ++x) {
      for (std::uint32_t c = 0; c < 4; ++c) {
        // Four samples per pixel: for left 13 and top 2 in a sheet 24 wide, the first index is (2
        // * 24 + 13) * 4 = 244. The cast loses nothing for samples up to 255.
        rgba.push_back(static_cast<std::uint8_t>(samples[(y * width + x) * 4 + c]));
      }
    }
  }
  return rgba;
}

// Decodes with libpng instead of the project's own reader, so a fault shared by our writer and
// reader cannot hide. The colour type is byte 25 of the file, after the 8-byte signature, the
// chunk's length and type, width, height and bit depth; a shorter file yields 0xff. The checks are
// EXPECT because ASSERT cannot be used in a function that returns a value.
test::RgbaPicture ReadWithLibpng(const std::string& path, std::uint8_t* colour_type) {
  std::vector<std::uint8_t> bytes;
  test::RgbaPicture picture;
  std::string why;
  EXPECT_TRUE(common::ReadWholeFile(path.c_str(), common::kMaxPictureFileBytes, &bytes)) << path;
  EXPECT_TRUE(test::DecodePngWithLibpng(bytes, &picture, &why)) << path << ": " << why;
  *colour_type = bytes.size() > 25 ? bytes[25] : 0xff;
  return picture;
}

// In true colour every frame is written as an RGBA PNG with each pixel's own colour and alpha,
// kept plain or packed and in either row order; convert writes the picture as loaded.
TEST_F(CliPngTest, TrueColourFramesAndConvertKeepEveryColourAndAlpha) {
  const std::uint32_t width = 24, height = 11;
  const std::vector<std::uint16_t> samples = SoftEdgedSheet(width, height);
  const std::string sheet = Write("sheet.png", Picture(width, height, 6, 8, samples));
  for (const char* form : {"", "--plain", "--orientation bottom-up"}) {
    SCOPED_TRACE(form);
    // Each form gets its own folder, so no run can be checked against the frames of another.
    // Dropping the two dashes leaves a space in "orientation bottom-up", which is why the command
    // quotes the folder.
    const std::string out = dir_.File(std::string("frames") + (form[0] != '\0' ? form + 2 : ""));
    const CliRun run =
        RunCli("frames " + sheet + " --policy 4 " + form + " --out '" + out + "'");
    ASSERT_EQ(run.exit_code, 0) << run.out;
    EXPECT_NE(run.out.find("frames: 2\nframe size: 8 x 6\n"), std::string::npos) << run.out;
    for (int frame = 0; frame < 2; ++frame) {
      std::uint8_t type = 0;
      const test::RgbaPicture shown =
          ReadWithLibpng(out + "/frame-00" + std::to_string(frame) + ".png", &type);
      EXPECT_EQ(type, 6) << "not RGBA";
      EXPECT_EQ(shown.width, 8);
      EXPECT_EQ(shown.height, 6);
      // The interiors start one pixel inside the borders, at columns 2 and 13 and row 2. The same
      // region is expected for every form, so storage and row order must not show in the files.
      EXPECT_EQ(shown.rgba, Region(samples, width, frame == 0 ? 2 : 13, 2, 8, 6)) << frame;
    }
  }
  EXPECT_EQ(RunCli("frames " + sheet + " --policy 5").exit_code, 2);

  // The whole picture with its transparency, RGBA; an opaque one RGB, as the file holds them.
  ASSERT_EQ(RunCli("convert " + sheet + " " + dir_.File("soft.png") + " --policy 4").exit_code, 0);
  std::uint8_t type = 0;
  test::RgbaPicture converted = ReadWithLibpng(dir_.File("soft.png"), &type);
  EXPECT_EQ(type, 6);
  EXPECT_EQ(converted.rgba, Region(samples, width, 0, 0, width, height));
  std::vector<std::uint16_t> opaque;
  // The 45 samples run from 0 to 220 in steps of 5, all different and within eight bits.
  for (std::uint16_t i = 0; i < 5 * 3 * 3; ++i) opaque.push_back(static_cast<std::uint16_t>(i * 5));
  const std::string rgb = Write("rgb.png", Picture(5, 3, 2, 8, opaque));
  // Here the option stands before the file names, while the conversion above has it after them;
  // both orders must be accepted.
  ASSERT_EQ(RunCli("convert --policy 4 " + rgb + " " + dir_.File("rgb_out.png")).exit_code, 0);
  converted = ReadWithLibpng(dir_.File("rgb_out.png"), &type);
  EXPECT_EQ(type, 2);
  ASSERT_EQ(converted.rgba.size(), 5u * 3 * 4);
  // The decoded picture has four bytes per pixel and the source three, hence the two strides.
  for (std::size_t i = 0; i < 15; ++i) {
    for (std::size_t c = 0; c < 3; ++c) EXPECT_EQ(converted.rgba[4 * i + c], opaque[3 * i + c]);
  }
  EXPECT_EQ(RunCli("convert " + rgb + " x.png --policy 9").exit_code, 2);
}

TEST_F(CliPngTest, ExportOfThePngSampleEqualsThatOfThePcxSample) {
  // Under the samples' halftone matching the PNG sheet with its transparent background plays
  // exactly as the PCX sheet whose background is the key: the two GIFs are the same bytes.
  for (const char* name : {"Gehen.pcx", "Gehen.png", "Tropen.bmp", "walk.tmb", "walk_png.tmb"}) {
    // Working on copies lets the exports be written next to their settings without touching the
    // samples folder.
    std::filesystem::copy_file(std::string(TAMBLIN_SOURCE_DIR) + "/samples/" + name,
                               dir_.File(name));
  }
  // The bare names resolve in the scratch folder after this change of directory, so the tool's own
  // path has to be absolute.
  const std::string in_folder = "cd '" + dir_.path().string() + "' && ";
  for (const char* settings : {"walk.tmb", "walk_png.tmb"}) {
    const CliRun run = test::RunShell(in_folder + kCli + " export " + settings + " " + settings +
                                      ".gif --ticks 12 2>&1");
    ASSERT_EQ(run.exit_code, 0) << settings << ": " << run.out;
  }
  const std::string pcx_gif = dir_.Read("walk.tmb.gif");
  // Two empty files would be equal too, so the comparison below needs this check.
  EXPECT_FALSE(pcx_gif.empty());
  // Compared inside EXPECT_TRUE so that a mismatch does not print the binary contents of both
  // files.
  EXPECT_TRUE(pcx_gif == dir_.Read("walk_png.tmb.gif"));
}

TEST_F(CliPngTest, DamagedPngIsRefusedWithItsReason) {
  std::vector<std::uint8_t> bytes = picture_writers::EncodePngForm(Picture(1, 1, 0, 8, {7}));
  // The 13 data bytes of IHDR take offsets 16 to 28 and its CRC 29 to 32, so this flips a byte of
  // the stored CRC and leaves the header fields valid.
  bytes[30] ^= 0xFF;  // inside IHDR: its CRC no longer holds
  const std::string path = dir_.Write("bad.png", bytes);
  for (const std::string command : {"info ", "decode ", "convert "}) {
    // Only info takes no output file; a second name would be a different command line.
    const std::string out = command == "info " ? "" : " " + dir_.File("o.png");
    const CliRun run = RunCli(command + path + out);
    EXPECT_EQ(run.exit_code, 1) << command;
    EXPECT_NE(run.out.find("ERROR: PNG: CRC error in IHDR chunk\nERROR: " + path),
              std::string::npos)
        << command << run.out;
  }
}

}  // namespace
}  // namespace tamblin::picture
