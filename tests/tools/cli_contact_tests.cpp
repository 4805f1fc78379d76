// tamblin-cli contact: the contact sheet against the frames `frames --out` writes of the same
// source, pixel for pixel (cells at their places, scale blocks exact, the checkerboard where a
// frame is transparent, the labels' glyphs as the font table draws them), and the refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "apng_reader.h"
#include "common/file_reader.h"
#include "common/picture_limits.h"
#include "common/pixel_font.h"
#include "picture/decoded_picture.h"
#include "picture/image.h"
#include "picture/png_reader.h"
#include "picture_writers/aseprite_writer.h"
#include "support/picture_files.h"
#include "support/recording_message_sink.h"
#include "support/scratch_dir.h"
#include "support/test_image.h"
#include "support/test_sheet.h"
#include "tools/cli_runner.h"

namespace tamblin::test {
namespace {

// Draws the expected contact sheet in memory and compares it with the one the program wrote. For
// each case in the table, one run cuts the source into single pictures, FramesOf reads and labels
// them, Expected lays them out, and a second run makes the real sheet. Expected copies a pixel or
// shows the checkerboard but never mixes them, so soft alpha has a test of its own that computes
// the blend. The last two tests cover refusals: exit code 2 for wrong usage, 1 for a request that
// cannot be carried out. Each run overwrites err.txt in the scratch folder, so its messages must
// be read before the next run.
const std::filesystem::path kSamples = TAMBLIN_SOURCE_DIR "/samples";

// What the help text promises: the gaps, the label's place, the checkerboard and the colours.
constexpr int kGap = 4;
// Rows between the bottom of a cell and its label; kGap separates columns and rows and also forms
// the outer edge.
constexpr int kLabelGap = 2;
// Counted in pixels of the finished sheet from each cell's own corner, so the squares do not grow
// with the scale.
constexpr int kCheckerSide = 4;
// The top byte of these colours is alpha. It is ff in each, so the pixel comparison also checks
// that the sheet is opaque.
constexpr std::uint32_t kBackground = 0xff404040;
constexpr std::uint32_t kCheckerLight = 0xffc0c0c0;
constexpr std::uint32_t kCheckerDark = 0xff808080;
constexpr std::uint32_t kInk = 0xffffffff;

// A PNG as 0xAARRGGBB pixels, top row first.
struct Shown : TestImage<std::uint32_t> {
  using TestImage::TestImage;
  // Kept apart because ReadShown expands indices to colours, after which a palette file and a true
  // colour one look alike.
  bool palette = false;
};

// Returns false for a file that cannot be read or decoded, and for pixel kinds other than indexed
// and RGBA. The pixels in shown then must not be used.
bool ReadShown(const std::string& path, Shown* shown) {
  RecordingMessageSink quiet;
  std::vector<std::uint8_t> bytes;
  if (!common::ReadWholeFile(path.c_str(), common::kMaxPictureFileBytes, &bytes)) return false;
  const picture::ImagePtr image(picture::ReadPngBytes(bytes.data(), bytes.size(), nullptr));
  if (image == nullptr) return false;
  shown->width = static_cast<std::int32_t>(image->width);
  shown->height = static_cast<std::int32_t>(image->height);
  shown->palette = image->kind == picture::ImageKind::Indexed;
  shown->pixels.clear();
  // One factor is widened first, so the product is computed as size_t.
  const std::size_t count = std::size_t{image->width} * image->height;
  for (std::size_t i = 0; i < count; ++i) {
    std::uint32_t r, g, b, a;
    // Colour map entries have 16 bits per channel, and the shift keeps the high byte: 0xc0c0
    // becomes 0xc0. Without an alpha table the index counts as opaque.
    if (image->kind == picture::ImageKind::Indexed) {
      const std::uint8_t index = image->data[i];
      r = image->colormap.red[index] >> 8;
      g = image->colormap.green[index] >> 8;
      b = image->colormap.blue[index] >> 8;
      a = image->alpha != nullptr ? image->alpha[index] : 255;
    } else if (image->kind == picture::ImageKind::TrueColorAlpha) {
      const std::uint8_t* p = image->data + 4 * i;
      r = p[0], g = p[1], b = p[2], a = p[3];
    } else {
      return false;
    }
    // Alpha goes in the top byte, so 255, 64, 64, 64 for a, r, g, b packs to 0xff404040, the same
    // form as the constants above.
    shown->pixels.push_back(a << 24 | r << 16 | g << 8 | b);
  }
  return true;
}

// One frame as `frames --out` wrote it, with the label the contact sheet should give it.
struct Frame {
  Shown pixels;
  std::string label;
};

// The contact sheet built here from the frames by the rules the help text gives.
Shown Expected(const std::vector<Frame>& frames, int scale, int columns, bool labels) {
  // The first frame sets the cell size for the whole sheet, so the list must not be empty and its
  // frames must be equally large.
  const int cell_width = frames[0].pixels.width * scale;
  const int cell_height = frames[0].pixels.height * scale;
  // A label may be wider than its cell. The widest one then sets the width of every column, so the
  // columns stay equal.
  int column_width = cell_width;
  for (const Frame& frame : frames) {
    if (labels) column_width = std::max<int>(column_width, common::TextWidth(frame.label));
  }
  const int row_height = cell_height + (labels ? kLabelGap + common::kGlyphHeight : 0);
  // Rounds up so that a partly filled last row counts: 8 frames in 3 columns give (8 + 2) / 3 = 3
  // rows.
  const int rows = (static_cast<int>(frames.size()) + columns - 1) / columns;
  // One gap comes first and one follows each column and row. Five 8 x 6 frames in 2 columns
  // without labels make 4 + 2 * 12 = 28 by 4 + 3 * 10 = 34 pixels.
  Shown sheet(kGap + columns * (column_width + kGap), kGap + rows * (row_height + kGap),
              kBackground);
  for (std::size_t i = 0; i < frames.size(); ++i) {
    // The remainder picks the column and the quotient the row: frame 4 in 3 columns stands in
    // column 1, row 1, counted from 0.
    const int column_x = kGap + static_cast<int>(i) % columns * (column_width + kGap);
    // The cell is centred in its column, and an odd pixel left over goes to the right: a 24-pixel
    // cell in a 31-pixel column has 3 on its left and 4 on its right.
    const int cell_x = column_x + (column_width - cell_width) / 2;
    const int cell_y = kGap + static_cast<int>(i) / columns * (row_height + kGap);
    for (int y = 0; y < cell_height; ++y) {
      for (int x = 0; x < cell_width; ++x) {
        // Dividing by the scale repeats each source pixel as a block: at scale 3, x from 0 to 2
        // reads source column 0.
        const std::uint32_t pixel = frames[i].pixels.At(x / scale, y / scale);
        // An even sum is light, so the square at the top left of each cell is light wherever the
        // cell stands.
        const bool light = (x / kCheckerSide + y / kCheckerSide) % 2 == 0;
        sheet.pixels[static_cast<std::size_t>(cell_y + y) * sheet.width + cell_x + x] =
            pixel >> 24 != 0 ? pixel
            : light          ? kCheckerLight
                             : kCheckerDark;
      }
    }
    if (!labels) continue;
    const std::string& label = frames[i].label;
    // The label is centred under the column, not the cell. It cannot start left of the column,
    // since the column is at least as wide as each label.
    const int label_x = column_x + (column_width - static_cast<int>(common::TextWidth(label))) / 2;
    const int label_y = cell_y + cell_height + kLabelGap;
    for (int y = 0; y < common::kGlyphHeight; ++y) {
      for (int x = 0; x < common::TextWidth(label); ++x) {
        // The quotient selects the character, the remainder below the pixel column within its
        // glyph.
        const char c = label[static_cast<std::size_t>(x / common::kGlyphAdvance)];
        // Only inked pixels are set; the rest of the label keeps the sheet's background.
        if (GlyphInk(common::GlyphOf(c), x % common::kGlyphAdvance, y)) {
          sheet.pixels[static_cast<std::size_t>(label_y + y) * sheet.width + label_x + x] = kInk;
        }
      }
    }
  }
  return sheet;
}

// The two argument strings must select the same frames under the same colour policy, or the
// comparison means nothing. They differ where `contact` has options of its own, such as --scale,
// and where a settings file's content is spelled out for `frames`.
struct ContactCase {
  std::string name;
  bool in_samples;      // else in the scratch folder, with the sheets SetUp draws
  std::string contact;  // the source and options of `contact`
  std::string frames;   // what `frames` cuts the same frames from
  int scale;
  int columns;  // the columns expected
  bool labels;
  bool palette;  // a palette PNG is expected, else RGB
};

class CliContactTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(kCli)) GTEST_SKIP() << kCli << " has not been built";
    // Five bordered 8 x 6 frames, each with a transparent corner.
    dir.Write("sheet.bmp", BmpBytes(FrameSheet(5, 7)));
    // One 16 x 16 grid cell drawn with every index: with the key, 255 colours and the sheet's
    // own three are more than a palette holds.
    TestPicture all(16, 16, 0);
    // Red equals the index, so the 256 colours all differ and none can be merged as duplicates.
    for (int i = 0; i < 256; ++i) {
      all.pixels[i] = static_cast<std::uint8_t>(i);
      all.colours[i] = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i / 2),
                        static_cast<std::uint8_t>(255 - i), 0};
    }
    dir.Write("colours.bmp", BmpBytes(all));
    // Grid cells as wide as a picture may be at scale 16, or wider.
    TestPicture wide(2000, 10, 3);
    // One line in the second colour, short of the last column, so the sheet is not a single flat
    // colour.
    for (int x = 0; x < 1999; ++x) wide.At(x, 4) = 5;
    dir.Write("wide.bmp", BmpBytes(wide));
    TestPicture tall(1000, 260, 3);
    // The lines at y = 4, 14, up to 254 put one into each of the 26 cells of 1000 x 10.
    for (int y = 4; y < 260; y += 10) std::fill_n(&tall.At(0, y), 999, 5);
    dir.Write("tall.bmp", BmpBytes(tall));
  }
  CliRun Run(bool in_samples, const std::string& arguments) {
    // The command runs inside the chosen folder, so cases can use bare file names. Output of runs
    // in the samples folder is therefore given by its full scratch path, which keeps the source
    // tree unchanged. Errors go to a file, leaving run.out to the normal output.
    const std::string folder = in_samples ? kSamples.string() : dir.path().string();
    return RunShell("cd '" + folder + "' && '" + kCli + "' " + arguments + " 2> '" +
                    dir.File("err.txt") + "'");
  }
  ScratchDir dir;
};

// Each case's frames as `frames --out` writes them, labelled with their numbers and the
// durations `frames --json` reports.
std::vector<Frame> FramesOf(const std::filesystem::path& folder, const nlohmann::json& report) {
  std::vector<std::filesystem::path> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry);
  // A directory is listed in no particular order. The numbers in the names are padded with zeros,
  // so sorting by name restores the frame order that the durations follow.
  std::sort(names.begin(), names.end());
  std::vector<Frame> frames;
  for (std::size_t i = 0; i < names.size(); ++i) {
    Frame frame;
    // An empty list tells the caller that a picture could not be read; the test asserts that the
    // list is not empty.
    if (!ReadShown(names[i].string(), &frame.pixels)) return {};
    // Skips the six characters of "frame-", and the trip through an integer drops the padding:
    // "frame-011" gives the label "11". The number comes from the file name, not from the position
    // in the list.
    frame.label = std::to_string(std::stoi(names[i].stem().string().substr(6)));
    const nlohmann::json& duration = report["durations"][i];
    // A null duration means the source gives none, and the label is then the bare number. With one
    // it reads like "11 200ms".
    if (!duration.is_null()) frame.label += " " + std::to_string(duration.get<int>()) + "ms";
    frames.push_back(std::move(frame));
  }
  return frames;
}

TEST_F(CliContactTest, SheetsAreTheFramesOfFramesOutAtTheirPlaces) {
  const std::string grid = "walk_grid.png --grid 64x128 --margin 4 --spacing 2 --count 8";
  // The expected columns are those used, not those asked for: nine asked for four frames become
  // four. Where `contact` names no policy, the halftone case compares it with policy 2, its
  // default for such a sheet.
  const ContactCase cases[] = {
      {"bordered, defaults", false, "sheet.bmp --policy 0", "sheet.bmp --policy 0", 1, 2, false,
       true},
      {"bordered, halftone, scaled, labelled", false, "sheet.bmp --scale 3 --labels",
       "sheet.bmp --policy 2", 3, 3, true, true},
      {"grid, fixed columns, policy 1", true, grid + " --columns 3 --scale 2 --policy 1",
       grid + " --policy 1", 2, 3, false, true},
      {"description, a tag in sheet order, labelled", true,
       "walk_grid.json --tag idle --labels --policy 0", "walk_grid.json --tag idle --policy 0", 1,
       4, true, true},
      {"description, more columns than frames", true, "walk_grid.json --tag idle --columns 9",
       "walk_grid.json --tag idle", 1, 4, false, true},
      {"settings file, its own policy", true, "policy0.tmb", "Gehen.pcx --policy 0", 1, 4, false,
       true},
      {"settings file, its grid, scaled", true, "grid.tmb --scale 2", grid + " --policy 2", 2, 4,
       false, true},
      {"settings file, another tag than its own", true, "walk_tag.tmb --tag idle --labels",
       "walk_grid.json --tag idle --policy 2", 1, 4, true, true},
      {"settings file, its own tag not used", true, "walk_tag.tmb", "walk_grid.json --policy 2", 1,
       4, false, true},
      {"more colours than a palette holds", false, "colours.bmp --grid 16x16 --policy 0 --scale 2",
       "colours.bmp --grid 16x16 --policy 0", 2, 1, false, false},
  };
  for (const ContactCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path out = dir.path() / "frames";
    // Frames left by the case before would be picked up by FramesOf if that case had more of them.
    std::filesystem::remove_all(out);
    const CliRun cut =
        Run(c.in_samples, "frames " + c.frames + " --json --out '" + out.string() + "'");
    ASSERT_EQ(cut.exit_code, 0) << dir.Read("err.txt");
    const std::vector<Frame> frames = FramesOf(out, nlohmann::json::parse(cut.out));
    ASSERT_FALSE(frames.empty());

    const CliRun run = Run(c.in_samples, "contact " + c.contact + " '" + dir.File("c.png") + "'");
    ASSERT_EQ(run.exit_code, 0) << dir.Read("err.txt");
    Shown sheet;
    ASSERT_TRUE(ReadShown(dir.File("c.png"), &sheet));
    EXPECT_EQ(sheet.palette, c.palette);
    const Shown expected = Expected(frames, c.scale, c.columns, c.labels);
    // The sizes are asserted before the pixel loop because it indexes both pictures with the same
    // coordinates.
    ASSERT_EQ(sheet.width, expected.width);
    ASSERT_EQ(sheet.height, expected.height);
    int wrong = 0;
    for (int y = 0; y < sheet.height; ++y) {
      for (int x = 0; x < sheet.width; ++x) {
        if (sheet.At(x, y) == expected.At(x, y)) continue;
        // Prints the first three differences and counts the rest, so a shifted sheet does not
        // flood the log.
        if (++wrong <= 3) {
          ADD_FAILURE() << "pixel " << x << ", " << y << ": " << std::hex << sheet.At(x, y)
                        << " instead of " << expected.At(x, y);
        }
      }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_NE(run.out.find(std::to_string(frames.size()) + " frames in " +
                           std::to_string(c.columns) + " columns"),
              std::string::npos)
        << run.out;
  }
}

// Under policy 4 each frame pixel keeps its own colour, and a soft one is blended over the
// checkerboard square beneath it as the player blends: B + (S - B) * a / 255, truncated. Two
// 4 x 3 frames at scale 2 lie over both checker colours; their pixels run through every kind of
// alpha.
TEST_F(CliContactTest, TrueColourFramesAreBlendedOverTheCheckerboard) {
  // Pixels 0 to 3 have alpha 0, 1, 128 and 254, 4 to 7 are opaque and the last row has 77. The
  // colour value peaks at 20 * 11 + 9 = 229, so each channel fits its byte.
  const auto argb_of = [](int frame, int i) -> std::uint32_t {
    const int alpha = i == 0 ? 0 : i == 1 ? 1 : i == 2 ? 128 : i == 3 ? 254 : i < 8 ? 255 : 77;
    const int v = 20 * i + 9 * frame;
    return static_cast<std::uint32_t>(alpha) << 24 | static_cast<std::uint32_t>(v) << 16 |
           static_cast<std::uint32_t>(255 - v) << 8 | 200u;
  };
  picture_writers::AseFile file;
  file.width = 4;
  file.height = 3;
  file.depth = 32;
  for (int f = 0; f < 2; ++f) {
    picture_writers::AseFrame frame;
    if (f == 0) {
      picture_writers::AseLayer layer;
      layer.name = "soft";
      frame.chunks.push_back(picture_writers::LayerChunk(layer));
    }
    picture_writers::AseCel cel;
    cel.width = 4;
    cel.height = 3;
    for (int i = 0; i < 12; ++i) {
      const std::uint32_t argb = argb_of(f, i);
      // The packed value is ARGB but cel pixels are stored as R, G, B, A, so alpha moves from the
      // top byte to the end.
      cel.pixels.insert(
          cel.pixels.end(),
          {static_cast<std::uint8_t>(argb >> 16), static_cast<std::uint8_t>(argb >> 8),
           static_cast<std::uint8_t>(argb), static_cast<std::uint8_t>(argb >> 24)});
    }
    frame.chunks.push_back(picture_writers::CelChunk(cel));
    file.frames.push_back(std::move(frame));
  }
  const std::vector<std::uint8_t> bytes = file.Build();
  dir.Write("soft.aseprite", std::string(bytes.begin(), bytes.end()));

  const CliRun run = Run(false, "contact soft.aseprite c.png --policy 4 --scale 2 --columns 2");
  ASSERT_EQ(run.exit_code, 0) << dir.Read("err.txt");
  const std::string png = dir.Read("c.png");
  RgbaPicture sheet;
  std::string why;
  ASSERT_TRUE(DecodePngWithLibpng(std::vector<std::uint8_t>(png.begin(), png.end()), &sheet, &why))
      << why;
  // Cells of 8 x 6, 4 pixels from the edges and from each other.
  ASSERT_EQ(sheet.width, 4 + 8 + 4 + 8 + 4);
  ASSERT_EQ(sheet.height, 4 + 6 + 4);
  for (int f = 0; f < 2; ++f) {
    for (int y = 0; y < 6; ++y) {
      for (int x = 0; x < 8; ++x) {
        // At scale 2 each source pixel covers a 2 x 2 block: x = 5, y = 3 reads pixel 1 * 4 + 2 =
        // 6.
        const std::uint32_t s = argb_of(f, (y / 2) * 4 + x / 2);
        const int a = static_cast<int>(s >> 24);
        // The grey levels of kCheckerLight and kCheckerDark; their three channels are equal, so
        // one number serves for each.
        const int b = (x / 4 + y / 4) % 2 == 0 ? 0xc0 : 0x80;
        // The second cell starts 12 pixels after the first, 8 for the cell and 4 for the gap.
        const std::size_t at = (static_cast<std::size_t>(4 + y) * sheet.width + 4 + f * 12 + x) * 4;
        for (int c = 0; c < 3; ++c) {
          const int channel = static_cast<int>(s >> (16 - 8 * c)) & 0xFF;
          // The difference may be negative, so the division truncates toward zero. Red of pixel 2
          // in frame 0 is 40 at alpha 128 over a dark square: 128 + (40 - 128) * 128 / 255 = 128 -
          // 44 = 84.
          EXPECT_EQ(sheet.rgba[at + c], b + (channel - b) * a / 255)
              << "frame " << f << " at " << x << ", " << y << " channel " << c;
        }
      }
    }
  }
}

TEST_F(CliContactTest, UsageErrorsWriteNothing) {
  // walk.tmb and walk.json do not exist in the scratch folder, yet exit code 2 is expected: the
  // arguments must be judged before a source is opened. A name that is only ".png" is refused too.
  const std::pair<std::string, std::string> cases[] = {
      {"", "are needed"},
      {"sheet.bmp", "are needed"},
      {"sheet.bmp c.png d.png", "too many file names"},
      {"sheet.bmp c.png --scale", "--scale takes"},
      {"sheet.bmp c.png --scale 0", "--scale takes"},
      {"sheet.bmp c.png --scale 17", "--scale takes"},
      {"sheet.bmp c.png --scale 2x", "--scale takes"},
      {"sheet.bmp c.png --columns 0", "--columns takes"},
      {"sheet.bmp c.png --columns -3", "--columns takes"},
      {"sheet.bmp c.png --policy 5", "--policy takes"},
      {"sheet.bmp c.png --label", "unknown option --label"},
      {"sheet.bmp c.png --margin 2", "need --grid"},
      {"sheet.bmp c.png --tag", "--tag needs"},
      {"walk.tmb c.png --grid 4x4", "--grid is for a picture"},
      {"walk.json c.png --grid 4x4", "--grid is for a picture"},
      {"sheet.bmp c.gif", "must end in .png"},
      {"sheet.bmp .png", "must end in .png"},
  };
  for (const auto& [arguments, message] : cases) {
    const CliRun run = Run(false, "contact " + arguments);
    EXPECT_EQ(run.exit_code, 2) << arguments;
    EXPECT_NE(dir.Read("err.txt").find(message), std::string::npos)
        << arguments << ": " << dir.Read("err.txt");
  }
  // Checked once after the loop, since a file written by one of the cases would still be there.
  EXPECT_FALSE(std::filesystem::exists(dir.File("c.png")));
  EXPECT_FALSE(std::filesystem::exists(dir.File("c.gif")));
}

// What cannot be made is refused with the reason, and a contact sheet already there stays.
TEST_F(CliContactTest, RefusalsLeaveTheOldPictureInPlace) {
  dir.Write("c.png", "old");
  // The sizes follow the layout rules. Two columns of 1000 * 16 pixels make 4 + 2 * 16004 = 32012,
  // and the 26 rows of the tall sheet make 4 + 26 * 164 = 4268. The first case fails earlier, on
  // the frame alone: 2000 * 9 = 18000.
  const std::pair<std::string, std::string> cases[] = {
      {"wide.bmp --grid 2000x10 --scale 9", "the frames at scale 9 are 18000 x 90 pixels"},
      {"wide.bmp --grid 1000x10 --scale 16 --columns 2", "would be 32012 x 168 pixels"},
      // Each side within the limit, both together beyond it.
      {"tall.bmp --grid 1000x10 --scale 16", "would be 16008 x 4268 pixels"},
      {"sheet.bmp --tag walk", "walk"},
      {"missing.bmp", "missing.bmp"},
      {"missing.tmb", "missing.tmb"},
  };
  for (const auto& [arguments, message] : cases) {
    const CliRun run = Run(false, "contact " + arguments + " c.png");
    EXPECT_EQ(run.exit_code, 1) << arguments;
    EXPECT_NE(dir.Read("err.txt").find(message), std::string::npos)
        << arguments << ": " << dir.Read("err.txt");
    // The comparison is made inside EXPECT_TRUE so that a failure does not print the bytes of a
    // whole picture.
    EXPECT_TRUE(dir.Read("c.png") == "old") << arguments;
  }
  // The source is good here and only the target folder is missing, so the failure comes from
  // writing and still gives exit code 1, not the 2 of wrong usage.
  const CliRun unwritable = Run(false, "contact sheet.bmp no/such/folder/c.png");
  EXPECT_EQ(unwritable.exit_code, 1);
  EXPECT_NE(dir.Read("err.txt").find("cannot write"), std::string::npos) << dir.Read("err.txt");
}

}  // namespace
}  // namespace tamblin::test
