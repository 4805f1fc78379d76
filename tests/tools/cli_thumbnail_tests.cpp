// tamblin-cli thumbnail: the pixels of a settings file's first tick and of a sheet's first frame,
// the size rule (nearest neighbour, never blurred, never enlarged) and the refusals.
#include <gtest/gtest.h>

#include <cstdint>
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
#include "picture_writers/aseprite_writer.h"
#include "support/picture_files.h"
#include "support/recording_message_sink.h"
#include "support/scratch_dir.h"
#include "support/test_sheet.h"
#include "tools/cli_runner.h"

namespace tamblin::test {
namespace {

using ReadImage = picture::ImagePtr;

// A palette PNG the tool wrote, through our reader; null when it is not one.
ReadImage ReadPalettePng(const std::string& path) {
  RecordingMessageSink quiet;
  std::vector<std::uint8_t> bytes;
  if (!common::ReadWholeFile(path.c_str(), common::kMaxPictureFileBytes, &bytes)) return nullptr;
  ReadImage image(picture::ReadPngBytes(bytes.data(), bytes.size(), nullptr));
  if (image != nullptr && image->kind != picture::ImageKind::Indexed) image.reset();
  return image;
}

struct Rgba {
  int red, green, blue, alpha;
  bool operator==(const Rgba&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Rgba& c) {
  return out << "(" << c.red << ", " << c.green << ", " << c.blue << ", " << c.alpha << ")";
}

Rgba At(const picture::Image& image, int x, int y) {
  const int index = image.data[y * static_cast<int>(image.width) + x];
  return {image.colormap.red[index] >> 8, image.colormap.green[index] >> 8,
          image.colormap.blue[index] >> 8, image.alpha != nullptr ? image.alpha[index] : 255};
}

Rgba Colour(const TestPicture& picture, int index) {
  const common::RgbQuad& c = picture.colours[index];
  return {c.red, c.green, c.blue, 255};
}

class CliThumbnailTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(kCli)) GTEST_SKIP() << kCli << " has not been built";
  }
  // Runs the tool in the scratch folder; standard error into err.txt.
  CliRun Run(const std::string& arguments) {
    return RunShell("cd '" + dir.path().string() + "' && '" + kCli + "' thumbnail " + arguments +
                    " 2> err.txt");
  }
  ScratchDir dir;
};

TEST_F(CliThumbnailTest, SettingsFileShowsItsFirstTickWithPicturesFoundBesideIt) {
  const TestPicture sheet = FrameSheet(3, 5);
  TestPicture background(32, 20, 40);
  background.colours = sheet.colours;
  for (int y = 0; y < 20; ++y) {
    for (int x = 16; x < 32; ++x) background.At(x, y) = 41;
  }
  std::filesystem::create_directories(dir.File("sub"));
  dir.Write("sub/sheet.bmp", BmpBytes(sheet));
  dir.Write("sub/back.bmp", BmpBytes(background));
  dir.Write("sub/run.tmb",
            "[Filename]\nanim=sheet.bmp\nbackground=back.bmp\n[Animation]\ntime=30\nstart_x=4\n"
            "start_y=2\naccelerator_x=0\naccelerator_y=0\nchange_frame=1\nchange_position=0\n"
            "new_pos_after=0\nnew_frame_after=0\nfirstframe=0\nlastframe=0\n[Colors]\n"
            "palette=0\n");
  // Run from the folder above: the bare picture names are still found beside run.tmb, and the
  // relative OUT is still taken from where the tool was started.
  const CliRun run = Run("sub/run.tmb out.png --size 64");
  ASSERT_EQ(run.exit_code, 0) << dir.Read("err.txt");
  const ReadImage image = ReadPalettePng(dir.File("out.png"));
  ASSERT_NE(image, nullptr);
  ASSERT_EQ(image->width, 32u);
  ASSERT_EQ(image->height, 20u);
  // Frame 0 (interior 8 x 6; its top-left pixel, the sheet's index 0, keeps its colour through
  // the key swap) at (4, 2) over the background's two halves, all in the sheet's colours.
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 32; ++x) {
      int index = x < 16 ? 40 : 41;
      if (x >= 4 && x < 12 && y >= 2 && y < 8) index = x == 4 && y == 2 ? 0 : 20;
      ASSERT_EQ(At(*image, x, y), Colour(sheet, index)) << "at " << x << ", " << y;
    }
  }
}

// A sheet of one bordered frame of w x h (w * h at most 216) on the key (index 0, the bottom-right
// pixel), every interior pixel a colour of its own that halftone matching keeps, the top-left one
// the key.
TestPicture OneFrameSheet(int w, int h) {
  TestPicture sheet(w + 4, h + 4, 0);
  for (int i = 0; i < w * h; ++i) {
    sheet.colours[2 + i] = {static_cast<std::uint8_t>(51 * (i / 36)),
                            static_cast<std::uint8_t>(51 * (i / 6 % 6)),
                            static_cast<std::uint8_t>(51 * (i % 6)), 0};
  }
  sheet.colours[1] = {255, 0, 255, 0};
  sheet.Border(1, 1, w + 2, h + 2, 1);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) sheet.At(2 + x, 2 + y) = static_cast<std::uint8_t>(2 + y * w + x);
  }
  sheet.At(2, 2) = 0;
  return sheet;
}

TEST_F(CliThumbnailTest, SheetShowsItsFirstFrameScaledByNearestNeighbourNeverUp) {
  struct Case {
    int w, h, size;
    std::vector<int> columns, rows;  // the frame pixels each thumbnail column and row shows
  };
  const Case cases[] = {
      // The longer side becomes N, the other keeps the ratio; each pixel is the one under its
      // centre.
      {12, 6, 8, {0, 2, 3, 5, 6, 8, 9, 11}, {0, 2, 3, 5}},
      {6, 12, 8, {0, 2, 3, 5}, {0, 2, 3, 5, 6, 8, 9, 11}},
      {12, 6, 5, {1, 3, 6, 8, 10}, {1, 4}},
      {12, 6, 1, {6}, {3}},  // the shorter side stays at least 1
      {12, 6, 12, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, {0, 1, 2, 3, 4, 5}},   // fits
      {12, 6, 100, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, {0, 1, 2, 3, 4, 5}},  // never enlarged
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " --size " +
                 std::to_string(c.size));
    dir.Write("sheet.bmp", BmpBytes(OneFrameSheet(c.w, c.h)));
    // The frame as the player cuts it in the sheet's colours, written by `frames`, is the
    // reference.
    ASSERT_EQ(RunShell("cd '" + dir.path().string() + "' && '" + kCli +
                       "' frames sheet.bmp --policy 0 --out cut > /dev/null 2>&1")
                  .exit_code,
              0);
    const ReadImage frame = ReadPalettePng(dir.File("cut/frame-000.png"));
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->width, static_cast<std::uint32_t>(c.w));
    EXPECT_EQ(At(*frame, 0, 0).alpha, 0);  // the key stays transparent

    const CliRun run = Run("sheet.bmp thumb.png --size " + std::to_string(c.size));
    ASSERT_EQ(run.exit_code, 0) << dir.Read("err.txt");
    const ReadImage thumb = ReadPalettePng(dir.File("thumb.png"));
    ASSERT_NE(thumb, nullptr);
    ASSERT_EQ(thumb->width, c.columns.size());
    ASSERT_EQ(thumb->height, c.rows.size());
    for (std::size_t y = 0; y < c.rows.size(); ++y) {
      for (std::size_t x = 0; x < c.columns.size(); ++x) {
        EXPECT_EQ(At(*thumb, static_cast<int>(x), static_cast<int>(y)),
                  At(*frame, c.columns[x], c.rows[y]))
            << "at " << x << ", " << y;
      }
    }
  }
}

RgbaPicture ReadAnyPng(const std::string& path) {
  std::vector<std::uint8_t> bytes;
  RgbaPicture picture;
  std::string why;
  EXPECT_TRUE(common::ReadWholeFile(path.c_str(), common::kMaxPictureFileBytes, &bytes) &&
              DecodePngWithLibpng(bytes, &picture, &why))
      << path << ": " << why;
  return picture;
}

// A true-colour settings file's thumbnail is its area after the first tick in the player's true
// colours: the export's first picture, over a background picture, the checkerboard and a
// backdrop colour alike.
TEST_F(CliThumbnailTest, TrueColourSettingsFileShowsTheExportsFirstPicture) {
  for (const char* sample :
       {"truecolour.tmb", "truecolour_checker.tmb", "truecolour_backdrop.tmb"}) {
    SCOPED_TRACE(sample);
    const std::string settings = std::string(TAMBLIN_SOURCE_DIR "/samples/") + sample;
    ASSERT_EQ(RunShell("cd '" + dir.path().string() + "' && rm -rf seq && '" + kCli + "' export '" +
                       settings + "' seq/ --ticks 1 > /dev/null 2>&1")
                  .exit_code,
              0);
    const CliRun run = Run("'" + settings + "' thumb.png --size 640");
    ASSERT_EQ(run.exit_code, 0) << dir.Read("err.txt");
    const RgbaPicture tick = ReadAnyPng(dir.File("seq/tick-0000.png"));
    const RgbaPicture thumb = ReadAnyPng(dir.File("thumb.png"));
    ASSERT_EQ(tick.width, 640);
    EXPECT_EQ(thumb.width, tick.width);
    EXPECT_EQ(thumb.height, tick.height);
    EXPECT_TRUE(thumb.rgba == tick.rgba);
  }
}

// A true-colour sheet's thumbnail keeps every pixel's colour and alpha, soft edges included.
TEST_F(CliThumbnailTest, TrueColourSheetKeepsItsColoursAndAlpha) {
  std::vector<std::uint8_t> pixels;
  for (int i = 0; i < 12; ++i) {
    const auto v = static_cast<std::uint8_t>(20 * i);
    const std::uint8_t alpha = i == 0 ? 0 : i == 1 ? 1 : i == 2 ? 128 : i == 3 ? 254 : 255;
    if (alpha == 0) {
      pixels.insert(pixels.end(), {0, 0, 0, 0});
    } else {
      pixels.insert(pixels.end(), {v, static_cast<std::uint8_t>(255 - v), 200, alpha});
    }
  }
  picture_writers::AseFile file;
  file.width = 4;
  file.height = 3;
  file.depth = 32;
  picture_writers::AseFrame frame;
  picture_writers::AseLayer layer;
  layer.name = "soft";
  frame.chunks.push_back(picture_writers::LayerChunk(layer));
  picture_writers::AseCel cel;
  cel.width = 4;
  cel.height = 3;
  cel.pixels = pixels;
  frame.chunks.push_back(picture_writers::CelChunk(cel));
  file.frames.push_back(std::move(frame));
  const std::vector<std::uint8_t> bytes = file.Build();
  dir.Write("soft.aseprite", std::string(bytes.begin(), bytes.end()));

  const CliRun run = Run("soft.aseprite thumb.png");
  ASSERT_EQ(run.exit_code, 0) << dir.Read("err.txt");
  const RgbaPicture thumb = ReadAnyPng(dir.File("thumb.png"));
  EXPECT_EQ(thumb.width, 4);
  EXPECT_EQ(thumb.rgba, pixels);
}

TEST_F(CliThumbnailTest, RefusalsEndWithTheirExitCodeAndLeaveOutAlone) {
  dir.Write("sheet.bmp", BmpBytes(OneFrameSheet(12, 6)));
  dir.Write("empty.bmp", BmpBytes(TestPicture(8, 8, 0)));
  // A picture of a type no reader reads yet, beside the pictures the default settings name: it
  // must not be drawn as those defaults.
  dir.Write("sprite.aseprite", std::string("\x80\0\0\0\xe0\xa5\x01\0", 8));
  dir.Write("sprite.gif", std::string("GIF89a\x01\0\x01\0\x80\0\0", 13));
  for (const char* name : {"Gehen.pcx", "Tropen.bmp"}) {
    std::filesystem::copy_file(std::string(TAMBLIN_SOURCE_DIR "/samples/") + name, dir.File(name));
  }
  struct Case {
    const char* arguments;
    int exit_code;
    const char* message;  // part of standard error
  };
  const Case cases[] = {
      {"", 2, "are needed"},
      {"sheet.bmp", 2, "are needed"},
      {"sheet.bmp out.png more.png", 2, "too many file names"},
      {"sheet.bmp out.png --size", 2, "--size needs"},
      {"sheet.bmp out.png --size 0", 2, "1 or more"},
      {"sheet.bmp out.png --size 12x", 2, "1 or more"},
      {"sheet.bmp out.png --sizes 12", 2, "unknown option --sizes"},
      {"missing.tmb out.png", 1, "cannot read settings file"},
      {"missing.bmp out.png", 1, "missing.bmp"},
      {"empty.bmp out.png", 1, ""},
      {"sprite.aseprite out.png", 1, "Aseprite: file ends inside its header"},
      {"sprite.gif out.png", 1, "neither a picture it reads nor a settings file"},
      {"sheet.bmp no/such/folder/out.png", 1, "cannot write"},
  };
  for (const Case& c : cases) {
    dir.Write("out.png", "old");
    const CliRun run = Run(c.arguments);
    EXPECT_EQ(run.exit_code, c.exit_code) << c.arguments;
    const std::string err = dir.Read("err.txt");
    EXPECT_NE(err.find(c.message), std::string::npos) << c.arguments << ": " << err;
    if (c.exit_code == 1) {
      EXPECT_FALSE(err.empty()) << c.arguments;
    }
    EXPECT_EQ(dir.Read("out.png"), "old") << c.arguments;
  }
  EXPECT_EQ(Run("--help").exit_code, 0);
}

}  // namespace
}  // namespace tamblin::test
