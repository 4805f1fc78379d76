/*
 * Checks the sample pictures and settings files in the samples folder, first as bytes and then
 * through the program's own readers. The suite runs the sample generator once into a scratch
 * folder and compares what it makes with the committed files; the other tests work on the
 * committed files. The PCX and BMP samples are taken apart here by hand, while the grid and
 * .aseprite samples go through the loaders and are compared pixel by pixel. Tests that load
 * pictures share the global settings record and picture list, so they set up what they need before
 * a load and close the list after it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "animation/load_animation.h"
#include "aseprite/aseprite_compositor.h"
#include "aseprite/aseprite_reader.h"
#include "common/bitmap_info.h"
#include "display/orientation.h"
#include "picture/halftone.h"
#include "picture/pic_struct.h"
#include "picture/picture_loader.h"
#include "picture/png_reader.h"
#include "settings/play_state.h"
#include "settings/settings.h"
#include "settings/settings_file.h"
#include "settings/validate_settings.h"
#include "support/recording_message_sink.h"
#include "support/scratch_dir.h"
#include "support/test_image.h"

namespace tamblin::samples {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The names compared byte for byte with the generator's output. A sample that is not listed here
// is not covered by that comparison.
const char* const kSampleFiles[] = {"Gehen.pcx",    "Gehen.png",        "Tropen.bmp",
                                    "walk.tmb",     "walk_png.tmb",     "pingpong.tmb",
                                    "reverse.tmb",  "keypress.tmb",     "doubled.tmb",
                                    "nobackground.tmb", "policy0.tmb",
                                    "walk_grid.png",    "walk_grid.json",   "grid.tmb",
                                    "idle_tag.tmb",     "walk_tag.tmb",
                                    "walk_layers.aseprite", "walk_indexed.aseprite"};

// A file that cannot be opened comes back as an empty string, not as an error, so a caller that
// needs the file has to check for content itself.
std::string Committed(const std::string& name) {
  std::ifstream in(std::string(TAMBLIN_SOURCE_DIR) + "/samples/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Each char goes through uint8_t first, since a plain char may be signed and a byte such as 0xC8
// would otherwise spread its sign over the upper bits. The bytes 80 02 (hex) give 0x280, that is
// 640.
std::uint32_t Le16(const std::string& file, std::size_t at) {
  return static_cast<std::uint8_t>(file[at]) | static_cast<std::uint8_t>(file[at + 1]) << 8;
}
// The low half comes first. The upper half is shifted as an unsigned value, so a set top bit does
// not overflow a signed int.
std::uint32_t Le32(const std::string& file, std::size_t at) {
  return Le16(file, at) | Le16(file, at + 2) << 16;
}

// The generated folder, made once for the whole suite.
class SamplesTest : public ::testing::Test {
 protected:
  // Runs before the first test of the suite and not before each one, so the generator's files are
  // shared and tests must not change them.
  static void SetUpTestSuite() {
    scratch_ = new test::ScratchDir;
    // Both paths are quoted for the shell, so a build or temporary folder with spaces in its name
    // still works.
    const std::string command =
        std::string("\"") + TAMBLIN_SAMPLE_GENERATOR + "\" \"" + scratch_->path().string() + "\"";
    // The status is kept and not asserted here; the reproduction test checks it, and tests on
    // committed files can still run when the generator fails.
    generator_status_ = std::system(command.c_str());
  }
  static void TearDownTestSuite() {
    delete scratch_;
    scratch_ = nullptr;
  }
  static test::ScratchDir* scratch_;
  static int generator_status_;
};
test::ScratchDir* SamplesTest::scratch_ = nullptr;
// Starts as a failure value, so the check for 0 cannot pass unless the generator was run.
int SamplesTest::generator_status_ = -1;

TEST_F(SamplesTest, GeneratorReproducesTheCommittedFiles) {
  ASSERT_EQ(generator_status_, 0);
  for (const char* name : kSampleFiles) {
    const std::string fresh = scratch_->Read(name);
    // Needed beside the comparison: a file missing on both sides would read as two empty strings
    // and count as equal.
    EXPECT_FALSE(fresh.empty()) << name;
    // A plain bool comparison keeps a mismatch from printing whole binary files into the test log.
    EXPECT_TRUE(fresh == Committed(name))
        << name << " differs from samples/" << name << "; rerun the generator into samples/";
  }
}

// The sheet's pixels, decoded here from the file bytes: rows of `width`, top first.
struct Sheet : test::TestImage<std::uint8_t> {
  Bytes palette;  // 768 bytes, red green blue
  // Index 0 is the sheet's empty colour, so a row is empty when it holds nothing else.
  bool RowEmpty(std::int32_t y) const {
    for (std::int32_t x = 0; x < width; ++x) {
      if (At(x, y) != 0) return false;
    }
    return true;
  }
};

// Undoes the run-length coding between the 128-byte header and the 769-byte palette block at the
// end, then keeps the visible part of each line. The checks inside are non-fatal, so callers still
// get a sheet and have to check its pixel count if they index by position.
Sheet DecodeSheet(const std::string& file) {
  Sheet sheet;
  // The header stores the first and last column, both inclusive, hence the + 1: columns 0 to 639
  // make a width of 640.
  sheet.width = static_cast<std::int32_t>(Le16(file, 8) - Le16(file, 4) + 1);
  sheet.height = static_cast<std::int32_t>(Le16(file, 10) - Le16(file, 6) + 1);
  // A stored line may be longer than the picture is wide, so lines are decoded at this length and
  // cut to the width afterwards.
  const std::size_t bytes_per_line = Le16(file, 66);
  Bytes lines;
  std::size_t at = 128;
  // Decoding stops at the expected byte count. Without that limit the palette block would be
  // decoded as pixels too.
  while (lines.size() < bytes_per_line * sheet.height && at < file.size()) {
    const auto byte = static_cast<std::uint8_t>(file[at++]);
    // The two top bits mark a run and the other six hold its length. The bytes C5 07 (hex) give
    // five pixels of index 7, and a single byte below C0 stands for itself.
    if (byte >= 0xC0) {
      if (at >= file.size()) break;
      lines.insert(lines.end(), byte & 0x3F, static_cast<std::uint8_t>(file[at++]));
    } else {
      lines.push_back(byte);
    }
  }
  EXPECT_EQ(lines.size(), bytes_per_line * sheet.height) << "runs must not cross the last line";
  // The pixel data must end right where the palette block starts: one marker byte of value 12 and
  // then 256 colours of 3 bytes, 769 in all.
  EXPECT_EQ(at, file.size() - 769);
  EXPECT_EQ(static_cast<std::uint8_t>(file[file.size() - 769]), 12);
  sheet.palette.assign(file.end() - 768, file.end());
  // Copies the first `width` bytes of each stored line and drops the filling behind them.
  for (std::int32_t y = 0; y < sheet.height; ++y) {
    const auto row = lines.begin() + static_cast<std::ptrdiff_t>(y * bytes_per_line);
    sheet.pixels.insert(sheet.pixels.end(), row, row + sheet.width);
  }
  return sheet;
}

TEST_F(SamplesTest, FrameSheetFollowsTheBorderedFrameConvention) {
  const std::string file = Committed("Gehen.pcx");
  // Checked before decoding, because DecodeSheet counts back 769 bytes from the end of the file.
  ASSERT_GT(file.size(), 128u + 769u);
  // The header values that DecodeSheet relies on: run-length coding, 8 bits a pixel and a single
  // plane.
  EXPECT_EQ(file[0], 10);
  EXPECT_EQ(file[1], 5);
  EXPECT_EQ(file[2], 1);
  EXPECT_EQ(file[3], 8);
  EXPECT_EQ(file[65], 1);
  const Sheet sheet = DecodeSheet(file);
  ASSERT_EQ(sheet.pixels.size(), static_cast<std::size_t>(sheet.width) * sheet.height);

  // The player's transparent key, and no band may reach the last row.
  EXPECT_EQ(sheet.At(sheet.width - 1, sheet.height - 1), 0);
  EXPECT_TRUE(sheet.RowEmpty(sheet.height - 1));

  // A 64 x 128 picture with a border one pixel wide on each side.
  constexpr std::int32_t kW = 66, kH = 130;
  // Pixels of frames already found, so their figures are not taken for corners.
  std::vector<bool> covered(sheet.pixels.size(), false);
  int frames = 0;
  std::int32_t band_top = -1;
  for (std::int32_t y = 0; y < sheet.height; ++y) {
    for (std::int32_t x = 0; x < sheet.width; ++x) {
      // The scan goes row by row from the left, so the first drawn pixel not yet covered is the
      // top left corner of a new frame.
      if (sheet.At(x, y) == 0 || covered[static_cast<std::size_t>(y) * sheet.width + x]) {
        continue;
      }
      ++frames;
      // The first frame met on a row opens a new band. Later frames on the same row belong to that
      // band, so its empty rows above and below are checked once.
      if (band_top != y) {
        band_top = y;
        EXPECT_TRUE(y == 0 || sheet.RowEmpty(y - 1)) << "band at row " << y;
        // Fatal, because the next line reads row y + kH, which has to exist.
        ASSERT_LT(y + kH, sheet.height);
        EXPECT_TRUE(sheet.RowEmpty(y + kH)) << "no empty row below the band at row " << y;
      }
      // Strictly less, since the column just right of the frame is read below. A frame at x = 0
      // needs a sheet at least 67 pixels wide.
      ASSERT_LT(x + kW, sheet.width);
      ASSERT_LE(y + kH, sheet.height);
      for (std::int32_t i = 0; i < kW; ++i) {
        EXPECT_NE(sheet.At(x + i, y), 0) << "top border of frame " << frames;
        EXPECT_NE(sheet.At(x + i, y + kH - 1), 0) << "bottom border of frame " << frames;
      }
      for (std::int32_t i = 0; i < kH; ++i) {
        EXPECT_NE(sheet.At(x, y + i), 0) << "left border of frame " << frames;
        EXPECT_NE(sheet.At(x + kW - 1, y + i), 0) << "right border of frame " << frames;
      }
      // Frames must not touch: without an empty column between them, two borders would run
      // together.
      EXPECT_EQ(sheet.At(x + kW, y), 0) << "frame at " << x << "," << y;
      for (std::int32_t dy = 0; dy < kH; ++dy) {
        for (std::int32_t dx = 0; dx < kW; ++dx) {
          // Marks the whole rectangle, border and figure, so the scan steps over it on this row
          // and the 129 rows below.
          covered[static_cast<std::size_t>(y + dy) * sheet.width + x + dx] = true;
        }
      }
    }
  }
  EXPECT_EQ(frames, 8);
}

TEST_F(SamplesTest, HalftoneMatchingKeepsEveryDrawnPixelOfTheSheet) {
  Sheet sheet = DecodeSheet(Committed("Gehen.pcx"));
  // The picture below is given a stride equal to its width, which fits rows padded to four bytes
  // only when the width is a multiple of four.
  ASSERT_EQ(sheet.width % 4, 0);
  common::BitmapInfo info{};
  for (int i = 0; i < 256; ++i) {
    // The file stores red, green, blue, while the colour table entry takes blue first, so the
    // three bytes are swapped round.
    info.colours[i] = {sheet.palette[3 * i + 2], sheet.palette[3 * i + 1], sheet.palette[3 * i], 0};
  }
  picture::PicStruct pic{};
  pic.width = pic.stride = sheet.width;
  pic.height = sheet.height;
  pic.bytes_per_pixel = 1;
  pic.bitmap_info = &info;
  // A copy is needed because the matching overwrites the pixels in place.
  const Bytes before = sheet.pixels;
  // Without index 0 kept: any drawn colour that dithered to black would vanish in the player.
  picture::HalftoneIndexed(&pic, sheet.pixels.data(), info.colours);
  for (std::size_t i = 0; i < before.size(); ++i) {
    // Tests both directions: a drawn pixel must not become 0, and an empty one must not become
    // drawn.
    ASSERT_EQ(sheet.pixels[i] == 0, before[i] == 0) << "pixel " << i;
  }
}

TEST_F(SamplesTest, PngSheetIsThePcxSheetWithItsKeyTransparent) {
  // Loaded, the two sheets agree pixel for pixel: the PNG's key index exactly where the PCX has
  // its key, index 0, and the same colour everywhere else; so they cut into the same frames.
  test::RecordingMessageSink sink;
  picture::PicListReset();
  const std::string folder = std::string(TAMBLIN_SOURCE_DIR) + "/samples/";
  picture::PicStruct* pcx = picture::LoadFrameSheet((folder + "Gehen.pcx").c_str());
  picture::PicStruct* png = picture::LoadFrameSheet((folder + "Gehen.png").c_str());
  ASSERT_NE(pcx, nullptr);
  ASSERT_NE(png, nullptr);
  EXPECT_TRUE(sink.Lines().empty());
  ASSERT_EQ(png->width, pcx->width);
  ASSERT_EQ(png->height, pcx->height);
  // Without a key of its own the PNG has no index to stand for the PCX's index 0, and the
  // comparison below would mean nothing.
  ASSERT_GE(png->key_index, 0);
  // Colours are compared, not indices, because the two pictures may order their palettes
  // differently.
  const auto colour = [](const picture::PicStruct* pic, std::uint8_t index) {
    const common::RgbQuad& c = pic->bitmap_info->colours[index];
    return (c.red << 16) | (c.green << 8) | c.blue;
  };
  // Differences are counted, so a bad sheet gives one failure and not one for each pixel.
  int mismatches = 0;
  for (std::int32_t y = 0; y < pcx->height; ++y) {
    for (std::int32_t x = 0; x < pcx->width; ++x) {
      const std::uint8_t a = pcx->first_frame->data[y * pcx->stride + x];
      const std::uint8_t b = png->first_frame->data[y * png->stride + x];
      const bool same = a == 0 ? b == png->key_index
                               : b != png->key_index && colour(pcx, a) == colour(png, b);
      mismatches += same ? 0 : 1;
    }
  }
  EXPECT_EQ(mismatches, 0);
  picture::PicListClose();
  picture::PicListReset();
}

TEST_F(SamplesTest, BackgroundIsA640By480TrueColourBmp) {
  const std::string file = Committed("Tropen.bmp");
  ASSERT_GE(file.size(), 54u);
  EXPECT_EQ(file.substr(0, 2), "BM");
  // The size stored in the header must match the real file length.
  EXPECT_EQ(Le32(file, 2), file.size());
  EXPECT_EQ(Le32(file, 10), 54u);
  EXPECT_EQ(Le32(file, 14), 40u);
  EXPECT_EQ(Le32(file, 18), 640u);
  EXPECT_EQ(Le32(file, 22), 480u);
  EXPECT_EQ(Le16(file, 26), 1u);
  EXPECT_EQ(Le16(file, 28), 24u);
  EXPECT_EQ(Le32(file, 30), 0u);
  // A row takes 640 * 3 = 1920 bytes, already a multiple of four, so it needs no padding. In all
  // that is 54 + 921600 = 921654 bytes.
  EXPECT_EQ(file.size(), 54u + 640u * 3u * 480u);
}

TEST_F(SamplesTest, SettingsFilesAreWhatTheProgramWrites) {
  // walk.tmb is the program's own default file.
  settings::ReadSettings(scratch_->File("missing.tmb"));
  EXPECT_EQ(settings::SettingsFileText(settings::current_settings), Committed("walk.tmb"));

  // Each of these files is named for one setting, picked out here by a pointer to member so that a
  // single loop can check them all.
  const struct {
    const char* name;
    std::int32_t settings::Settings::*field;
    std::int32_t value;
  } features[] = {
      {"pingpong.tmb", &settings::Settings::reverse, 2},
      {"reverse.tmb", &settings::Settings::reverse, 1},
      {"keypress.tmb", &settings::Settings::key, 1},
      {"doubled.tmb", &settings::Settings::output_double, 1},
      {"nobackground.tmb", &settings::Settings::backcol, 220},
      {"policy0.tmb", &settings::Settings::palette, 0},
  };
  // walk_png.tmb is the default file with the PNG sheet.
  settings::ReadSettings(std::string(TAMBLIN_SOURCE_DIR) + "/samples/walk_png.tmb");
  EXPECT_STREQ(settings::current_settings.anim, "Gehen.png");
  EXPECT_EQ(settings::SettingsFileText(settings::current_settings), Committed("walk_png.tmb"));
  for (const auto& f : features) {
    const std::string path = std::string(TAMBLIN_SOURCE_DIR) + "/samples/" + f.name;
    settings::ReadSettings(path);
    EXPECT_EQ(settings::current_settings.*f.field, f.value) << f.name;
    EXPECT_STREQ(settings::current_settings.anim, "Gehen.pcx") << f.name;
    // Reading and writing back gives the same bytes: every key is present and canonical.
    EXPECT_EQ(settings::SettingsFileText(settings::current_settings), Committed(f.name)) << f.name;
  }
}

// The grid sheet cut by grid.tmb and by its description gives the same walking frames; the
// description adds the idle frames, the durations and the two tags.
TEST_F(SamplesTest, GridSheetAndItsDescriptionCutTheSameFrames) {
  settings::PlayState play_state{};
  test::RecordingMessageSink sink;
  std::vector<Bytes> cut[2];
  std::int32_t sizes[2][2] = {};
  const char* const files[] = {"grid.tmb", "walk_tag.tmb"};
  // A global that outlives the test, set so that both loads start from the same value.
  display::orientation = -1;
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(files[i]);
    settings::ReadSettings(std::string(TAMBLIN_SOURCE_DIR) + "/samples/" + files[i]);
    // The pictures are named relative to the samples folder.
    const std::string anim = std::string(TAMBLIN_SOURCE_DIR) + "/samples/" +
                             settings::current_settings.anim;
    // Goes into the global record after the read, which would overwrite it, and before validation,
    // which passes the name on to the loader.
    std::snprintf(settings::current_settings.anim, sizeof settings::current_settings.anim, "%s",
                  anim.c_str());
    settings::current_settings.background[0] = '\0';
    // With run-length coding off, a frame's data is plain width * height bytes, which the copy
    // below depends on.
    settings::current_settings.rle_encoding = 0;
    ASSERT_EQ(settings::ValidateSettings(settings::current_settings, play_state), 1);
    picture::PicListReset();
    ASSERT_EQ(animation::LoadAnimation(play_state), 1) << ::testing::PrintToString(sink.Lines());
    const picture::PicStruct* pic = play_state.anim_pic;
    sizes[i][0] = pic->width;
    sizes[i][1] = pic->height;
    const std::size_t bytes = static_cast<std::size_t>(pic->width) * pic->height;
    for (const picture::FrameNode* n = pic->first_frame; n != nullptr; n = n->next) {
      // Copies the pixels, so that the frames of both runs can be compared after their picture
      // lists are closed.
      cut[i].emplace_back(n->data, n->data + bytes);
    }
    if (i == 1) {
      ASSERT_EQ(pic->tag_count, 2);
      EXPECT_STREQ(pic->tags[0].name, "walk");
      EXPECT_EQ(pic->tags[1].direction, picture::kTagPingPong);
      EXPECT_EQ(play_state.tag.index, 0);
      EXPECT_EQ(pic->last_frame->duration, 200);
    }
    picture::PicListClose();
  }
  EXPECT_EQ(sizes[0][0], sizes[1][0]);
  EXPECT_EQ(sizes[0][1], sizes[1][1]);
  ASSERT_EQ(cut[0].size(), 8u);
  ASSERT_EQ(cut[1].size(), 12u);
  // The description's first eight frames are the walking ones; its last four, the idle frames,
  // have no partner in the plain grid.
  for (std::size_t f = 0; f < 8; ++f) EXPECT_TRUE(cut[0][f] == cut[1][f]) << f;
  EXPECT_TRUE(sink.Lines().empty());
}

// Both `.aseprite` samples hold the grid sheet's twelve figures, each cut to its bounds and put
// back at (8, 2), with the description's durations; the indexed one composes exactly.
TEST_F(SamplesTest, AsepriteSamplesHoldTheGridSheetsFigures) {
  const std::string grid_file = Committed("walk_grid.png");
  picture::Image* grid = picture::ReadPngBytes(
      reinterpret_cast<const std::uint8_t*>(grid_file.data()), grid_file.size(), "grid");
  ASSERT_NE(grid, nullptr);
  // The pixel arithmetic below steps four bytes at a time and reads the fourth as alpha.
  ASSERT_EQ(grid->kind, picture::ImageKind::TrueColorAlpha);
  const struct {
    const char* name;
    const char* figure_layer;
    std::size_t layers;
    std::size_t tags;
  } samples[] = {{"walk_layers.aseprite", "body", 9, 4}, {"walk_indexed.aseprite", "figure", 3, 2}};
  const std::uint32_t durations[] = {100, 100, 100, 100, 100, 100, 100, 100, 400, 200, 400, 200};
  for (const auto& sample : samples) {
    SCOPED_TRACE(sample.name);
    const std::string file = Committed(sample.name);
    aseprite::AsepriteDocument document;
    std::string reason;
    ASSERT_TRUE(aseprite::ReadAsepriteDocument(reinterpret_cast<const std::uint8_t*>(file.data()),
                                               file.size(), &document, &reason))
        << reason;
    ASSERT_EQ(document.frames.size(), 12u);
    EXPECT_EQ(document.layers.size(), sample.layers);
    EXPECT_EQ(document.tags.size(), sample.tags);
    aseprite::AsepriteLayerSet figure;
    // Composes the figure's layer alone, so that other layers in the file cannot change the pixels
    // being compared.
    ASSERT_TRUE(aseprite::NamedAsepriteLayers(document, {sample.figure_layer}, &figure, &reason));
    // The braces widen the width first, so the whole product is computed in size_t. The buffer is
    // reused for each frame.
    std::vector<std::uint8_t> rgba(std::size_t{document.width} * document.height * 4);
    int mismatches = 0;
    for (std::uint32_t f = 0; f < 12; ++f) {
      EXPECT_EQ(document.frames[f].duration_ms, durations[f]) << f;
      ASSERT_TRUE(aseprite::ComposeAsepriteFrame(document, f, figure, rgba.data()));
      for (std::uint32_t y = 0; y < document.height; ++y) {
        for (std::uint32_t x = 0; x < document.width; ++x) {
          const std::int32_t cx = static_cast<std::int32_t>(x) - 8;
          const std::int32_t cy = static_cast<std::int32_t>(y) - 2;
          std::uint8_t want[4] = {0, 0, 0, 0};
          if (cx >= 0 && cy >= 0 && cx < 64 && cy < 128) {
            // Cells of 64 x 128, four across, 4 pixels of margin and 2 of spacing.
            const std::size_t gx = 4 + (f % 4) * 66 + cx, gy = 4 + (f / 4) * 130 + cy;
            const std::uint8_t* p = grid->data + (gy * grid->width + gx) * 4;
            // A fully transparent sheet pixel counts as four zero bytes, whatever colour is stored
            // under its zero alpha.
            if (p[3] != 0) std::copy(p, p + 4, want);
          }
          mismatches += std::equal(want, want + 4, &rgba[(y * document.width + x) * 4]) ? 0 : 1;
        }
      }
    }
    EXPECT_EQ(mismatches, 0);
  }
  picture::ImageFree(grid);

  const std::string file = Committed("walk_indexed.aseprite");
  aseprite::AsepriteDocument indexed;
  std::string reason;
  ASSERT_TRUE(aseprite::ReadAsepriteDocument(reinterpret_cast<const std::uint8_t*>(file.data()),
                                             file.size(), &indexed, &reason));
  EXPECT_TRUE(aseprite::AsepriteComposesExactly(indexed, aseprite::VisibleAsepriteLayers(indexed)));
}

// Loads the Animation of a samples settings file as Start does, its pictures named relative to
// the samples folder, frames plain and no background.
bool LoadSample(const char* settings_file, settings::PlayState& state, const char* layers = nullptr,
                std::int32_t policy = -1) {
  settings::ReadSettings(std::string(TAMBLIN_SOURCE_DIR) + "/samples/" + settings_file);
  if (policy >= 0) settings::current_settings.palette = policy;
  if (layers != nullptr) {
    std::snprintf(settings::current_settings.layers, sizeof settings::current_settings.layers, "%s",
                  layers);
  }
  const std::string anim =
      std::string(TAMBLIN_SOURCE_DIR) + "/samples/" + settings::current_settings.anim;
  std::snprintf(settings::current_settings.anim, sizeof settings::current_settings.anim, "%s",
                anim.c_str());
  settings::current_settings.background[0] = '\0';
  settings::current_settings.rle_encoding = 0;
  // Loading is tried only after validation has returned 1; a false result covers a failure of
  // either.
  return settings::ValidateSettings(settings::current_settings, state) == 1 &&
         animation::LoadAnimation(state) == 1;
}

// The indexed .aseprite sample, its figure layer alone, plays what its sheet description plays:
// the same figures in the same colours (at the file's (8, 2)), durations and tags.
TEST_F(SamplesTest, AsepriteSamplePlaysAsTheDescriptionDoes) {
  test::RecordingMessageSink sink;
  display::orientation = -1;
  struct Played {
    std::int32_t width = 0, height = 0;
    std::vector<std::int32_t> durations;
    std::vector<std::string> tags;
    // Each frame's pixels as 0x00RRGGBB, transparent ones as -1.
    std::vector<std::vector<std::int64_t>> colours;
  } played[2];
  const char* const files[] = {"walk_tag.tmb", "walk_indexed.tmb"};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(files[i]);
    settings::PlayState state{};
    picture::PicListReset();
    // The figure alone, as the description's cells hold it, both in their own colours.
    ASSERT_TRUE(LoadSample(files[i], state, i == 1 ? "figure" : nullptr, 0))
        << ::testing::PrintToString(sink.Lines());
    const picture::PicStruct* pic = state.anim_pic;
    Played& p = played[i];
    p.width = pic->width;
    p.height = pic->height;
    EXPECT_EQ(state.tag.index, 0);  // walk
    for (std::int32_t t = 0; t < pic->tag_count; ++t) {
      const picture::FrameTag& tag = pic->tags[t];
      // Packs a tag into one string so that whole lists compare at once: a tag "walk" over frames
      // 0 to 7 with direction 0 would read "walk 0-7 0".
      p.tags.push_back(std::string(tag.name) + " " + std::to_string(tag.from) + "-" +
                       std::to_string(tag.to) + " " + std::to_string(tag.direction));
    }
    for (const picture::FrameNode* n = pic->first_frame; n != nullptr; n = n->next) {
      p.durations.push_back(n->duration);
      std::vector<std::int64_t> frame;
      for (std::int32_t k = 0; k < pic->width * pic->height; ++k) {
        const std::uint8_t index = n->data[k];
        const common::RgbQuad& c = pic->bitmap_info->colours[index];
        // Index 0 is the transparent one. Its -1 cannot clash with a real colour, which lies
        // between 0 and 0xFFFFFF.
        frame.push_back(index == 0 ? -1 : (c.red << 16 | c.green << 8 | c.blue));
      }
      p.colours.push_back(std::move(frame));
    }
    picture::PicListClose();
  }
  EXPECT_EQ(played[1].width, 80);
  EXPECT_EQ(played[1].height, 144);
  EXPECT_EQ(played[0].durations, played[1].durations);
  EXPECT_EQ(played[0].tags, played[1].tags);
  ASSERT_EQ(played[0].colours.size(), 12u);
  ASSERT_EQ(played[1].colours.size(), 12u);
  for (std::size_t f = 0; f < 12; ++f) {
    int differing = 0;
    for (std::int32_t y = 0; y < played[1].height; ++y) {
      for (std::int32_t x = 0; x < played[1].width; ++x) {
        // Moves from the file's canvas to the description's cell: canvas pixel (8, 2) is cell
        // pixel (0, 0), and (7, 2) falls outside and must be transparent.
        const std::int32_t gx = x - 8;
        const std::int32_t gy = y - 2;
        const bool in_cell = gx >= 0 && gy >= 0 && gx < played[0].width && gy < played[0].height;
        const std::int64_t want =
            in_cell ? played[0].colours[f][static_cast<std::size_t>(gy * played[0].width + gx)]
                    : -1;
        if (played[1].colours[f][static_cast<std::size_t>(y * played[1].width + x)] != want) {
          ++differing;
        }
      }
    }
    EXPECT_EQ(differing, 0) << "frame " << f;
  }
  EXPECT_TRUE(sink.Lines().empty()) << ::testing::PrintToString(sink.Lines());
}

// The settings files of the .aseprite samples play their tags, and the layers they name.
TEST_F(SamplesTest, AsepriteSettingsFilesPlayTheirTags) {
  test::RecordingMessageSink sink;
  const struct {
    const char* file;
    const char* tag;
    const char* layers;
  } cases[] = {{"walk_layers.tmb", "walk", "figure, shadow"},
               {"idle_layers.tmb", "idle", ""},
               {"walk_indexed.tmb", "walk", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    // Every key present and canonical, as for the other settings files.
    settings::ReadSettings(std::string(TAMBLIN_SOURCE_DIR) + "/samples/" + c.file);
    // Compared before LoadSample runs, because that changes the picture name and other fields in
    // the same record.
    EXPECT_EQ(settings::SettingsFileText(settings::current_settings), Committed(c.file));
    settings::PlayState state{};
    picture::PicListReset();
    ASSERT_TRUE(LoadSample(c.file, state)) << ::testing::PrintToString(sink.Lines());
    EXPECT_STREQ(state.frames.layers, c.layers);
    // Choosing a tag does not shorten the animation: all twelve frames are loaded and the tag is
    // found by its index.
    EXPECT_EQ(state.anim_pic->frame_count, 12);
    // Fatal, as the index is used on the tag array in the next line.
    ASSERT_GE(state.tag.index, 0);
    EXPECT_STREQ(state.anim_pic->tags[state.tag.index].name, c.tag);
    picture::PicListClose();
  }
  EXPECT_TRUE(sink.Lines().empty()) << ::testing::PrintToString(sink.Lines());
}

}  // namespace
}  // namespace tamblin::samples
