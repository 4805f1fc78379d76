// tamblin-cli with PNG pictures: info's fields, decode keeping transparency, frames of a PNG
// sheet, and a damaged PNG refused with its reason.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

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
  return test::RunShell(kCli + " " + arguments + " 2>&1");
}

// The PNG a command wrote, through our reader.
ImagePtr ReadBack(const std::string& path) {
  test::RecordingMessageSink quiet;
  std::vector<std::uint8_t> bytes;
  if (!common::ReadWholeFile(path.c_str(), common::kMaxPictureFileBytes, &bytes)) return nullptr;
  return ImagePtr(ReadPngBytes(bytes.data(), bytes.size(), nullptr));
}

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
  std::string Write(const std::string& name, const PngPicture& picture) {
    return dir_.Write(name, picture_writers::EncodePngForm(picture));
  }
  test::ScratchDir dir_;
};

TEST_F(CliPngTest, InfoPrintsThePngFields) {
  PngPicture palette = Picture(3, 2, 3, 4, {0, 1, 2, 2, 1, 0});
  palette.palette_rgb = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  PngPicture keyed_palette = palette;
  keyed_palette.palette_alpha = {0};
  PngPicture grey16 = Picture(5, 3, 0, 16, std::vector<std::uint16_t>(15, 700));
  grey16.interlaced = true;
  PngPicture grey_keyed = Picture(1, 1, 0, 8, {3});
  grey_keyed.key_samples = {3};
  struct Case {
    const char* name;
    PngPicture picture;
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
    EXPECT_EQ(run.out, std::string("format: PNG\nwidth: ") + c.facts) << c.name;
  }
}

TEST_F(CliPngTest, DecodeKeepsTransparency) {
  const std::string out = dir_.File("out.png");
  // A palette picture with tRNS stays one, alpha table and indices as they were.
  PngPicture palette = Picture(3, 1, 3, 8, {2, 0, 1});
  palette.palette_rgb = {10, 11, 12, 20, 21, 22, 30, 31, 32};
  palette.palette_alpha = {255, 0};
  ASSERT_EQ(RunCli("decode " + Write("p.png", palette) + " " + out).exit_code, 0);
  auto image = ReadBack(out);
  ASSERT_NE(image, nullptr);
  ASSERT_EQ(image->kind, ImageKind::Indexed);
  ASSERT_NE(image->alpha, nullptr);
  EXPECT_EQ(std::vector<std::uint8_t>(image->data, image->data + 3),
            (std::vector<std::uint8_t>{2, 0, 1}));
  EXPECT_EQ(image->alpha[0], 255);
  EXPECT_EQ(image->alpha[1], 0);
  EXPECT_EQ(image->alpha[2], 255);

  // Grey with tRNS and RGBA become RGBA with the stored values; an opaque RGBA becomes RGB.
  PngPicture grey = Picture(2, 1, 0, 4, {3, 5});
  grey.key_samples = {5};
  ASSERT_EQ(RunCli("decode " + Write("g.png", grey) + " " + out).exit_code, 0);
  EXPECT_NE(RunCli("info " + out).out.find("color_type: rgba"), std::string::npos);
  image = ReadBack(out);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(std::vector<std::uint8_t>(image->data, image->data + 8),
            (std::vector<std::uint8_t>{51, 51, 51, 255, 85, 85, 85, 0}));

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
  ASSERT_GE(bytes.size(), 6u);
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.end() - 6, bytes.end()),
            (std::vector<std::uint8_t>{0x12, 0x56, 0x9A, 1, 2, 3}));

  const std::string opaque = Write("o.png", Picture(1, 1, 6, 8, {1, 2, 3, 255}));
  ASSERT_EQ(RunCli("decode " + opaque + " " + out).exit_code, 0);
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
      const bool frame = in_band && ((x >= 1 && x <= 10) || (x >= 12 && x <= 21));
      const bool border = frame && (y == 1 || y == 8 || x == 1 || x == 10 || x == 12 || x == 21);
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

TEST_F(CliPngTest, ExportOfThePngSampleEqualsThatOfThePcxSample) {
  // Under the samples' halftone matching the PNG sheet with its transparent background plays
  // exactly as the PCX sheet whose background is the key: the two GIFs are the same bytes.
  for (const char* name : {"Gehen.pcx", "Gehen.png", "Tropen.bmp", "walk.tmb", "walk_png.tmb"}) {
    std::filesystem::copy_file(std::string(TAMBLIN_SOURCE_DIR) + "/samples/" + name,
                               dir_.File(name));
  }
  const std::string in_folder = "cd '" + dir_.path().string() + "' && ";
  for (const char* settings : {"walk.tmb", "walk_png.tmb"}) {
    const CliRun run = test::RunShell(in_folder + kCli + " export " + settings + " " + settings +
                                      ".gif --ticks 12 2>&1");
    ASSERT_EQ(run.exit_code, 0) << settings << ": " << run.out;
  }
  const std::string pcx_gif = dir_.Read("walk.tmb.gif");
  EXPECT_FALSE(pcx_gif.empty());
  EXPECT_TRUE(pcx_gif == dir_.Read("walk_png.tmb.gif"));
}

TEST_F(CliPngTest, DamagedPngIsRefusedWithItsReason) {
  std::vector<std::uint8_t> bytes = picture_writers::EncodePngForm(Picture(1, 1, 0, 8, {7}));
  bytes[30] ^= 0xFF;  // inside IHDR: its CRC no longer holds
  const std::string path = dir_.Write("bad.png", bytes);
  for (const std::string command : {"info ", "decode ", "convert "}) {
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
