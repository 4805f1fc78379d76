// tamblin-cli on the .aseprite samples: every command that takes a sheet takes one.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "apng_reader.h"
#include "picture_writers/aseprite_writer.h"
#include "support/scratch_dir.h"
#include "tools/cli_runner.h"

namespace tamblin::test {
namespace {

// Runs the command line program through a shell on .aseprite files and checks its exit codes,
// printed text, JSON and written pictures. The tests of reports and commands use samples from the
// source tree and judge pictures mostly by their header; the true colour test builds its own small
// file and checks decoded pixels. There SoftFramePixels supplies both the input and the expected
// values, so the two cannot drift apart. The fixture skips a test when the program is absent and
// gives it a scratch folder for its output.
const std::string kSamples = std::string(TAMBLIN_SOURCE_DIR) + "/samples/";

// The arguments are pasted into the shell line unquoted, so a path among them must hold no spaces.
// Passing false for with_errors drops the error stream, which callers do when they parse the
// output as JSON: one warning mixed in would break the parse.
CliRun RunCli(const std::string& arguments, bool with_errors = true) {
  return RunShell(kCli + " " + arguments + (with_errors ? " 2>&1" : " 2>/dev/null"));
}

// A file that cannot be opened reads as an empty string, not as a failure. A missing picture
// therefore shows up in PngSize as 0, 0.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The width and height of a PNG's header; 0, 0 when it is none.
std::pair<std::uint32_t, std::uint32_t> PngSize(const std::string& path) {
  const std::string bytes = ReadAll(path);
  // 24 bytes are the 8-byte signature, the 8-byte start of the first chunk, and the width and
  // height at offsets 16 and 20. The length is tested first, so the reads below stay within the
  // string.
  if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) return {0, 0};
  // PNG numbers are stored with the highest byte first: the bytes 0, 0, 0, 80 give 80.
  const auto be32 = [&bytes](std::size_t at) {
    std::uint32_t value = 0;
    // The cast in the loop matters for bytes above 127. A height of 144 is stored as 0x90, which a
    // signed char would widen to a negative number, setting the upper bits.
    for (std::size_t i = 0; i < 4; ++i)
      value = value << 8 | static_cast<std::uint8_t>(bytes[at + i]);
    return value;
  };
  return {be32(16), be32(20)};
}

class CliAsepriteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp keeps the test body from running, so a build without the program reports
    // skipped tests and no failures.
    if (!std::filesystem::exists(kCli)) GTEST_SKIP() << kCli << " has not been built";
  }
  ScratchDir dir_;
};

TEST_F(CliAsepriteTest, InfoListsSizeDepthFramesLayersWithTheirModesAndTags) {
  const CliRun run = RunCli("info " + kSamples + "walk_layers.aseprite");
  ASSERT_EQ(run.exit_code, 0) << run.out;
  // The whole text is compared, so the order and wording of the lines are part of what is tested.
  // A layer inside a group is shown with its path, and tag ranges count from 0 with both ends
  // included: 8 to 11 is four frames.
  EXPECT_EQ(run.out,
            "format: Aseprite\nwidth: 80\nheight: 144\ndepth: rgba (32 bits)\nframes: 12\n"
            "durations: 100, 100, 100, 100, 100, 100, 100, 100, 400, 200, 400, 200\n"
            "layers: 9\n"
            "layer: sky (image, normal, opacity 255, background)\n"
            "layer: ground (tilemap, normal, opacity 255)\n"
            "layer: shadow (image, multiply, opacity 160)\n"
            "layer: figure (group, normal, opacity 255)\n"
            "layer: figure/body (image, normal, opacity 255)\n"
            "layer: figure/glow (image, screen, opacity 96)\n"
            "layer: light (image, soft light, opacity 128)\n"
            "layer: tint (image, color, opacity 90)\n"
            "layer: notes (image, normal, opacity 255, hidden)\n"
            "tags: 4\n"
            "tag: walk (0 to 7, forward)\n"
            "tag: walk back (0 to 7, reverse)\n"
            "tag: idle (8 to 11, pingpong)\n"
            "tag: idle reverse (8 to 11, pingpong_reverse, repeat 2)\n");
  const CliRun indexed = RunCli("info " + kSamples + "walk_indexed.aseprite");
  ASSERT_EQ(indexed.exit_code, 0) << indexed.out;
  EXPECT_NE(indexed.out.find("depth: indexed (8 bits)\n"), std::string::npos) << indexed.out;

  // A file cut short is refused by its header, with the reason and the file's name.
  const std::string whole = ReadAll(kSamples + "walk_layers.aseprite");
  // Dropping only the last byte leaves the header intact, so the size it records is one more than
  // the file has.
  const std::string cut = dir_.Write("cut.ase", whole.substr(0, whole.size() - 1));
  const CliRun refused = RunCli("info " + cut);
  EXPECT_EQ(refused.exit_code, 1);
  EXPECT_NE(refused.out.find("Aseprite: file is shorter than its header says"), std::string::npos)
      << refused.out;
}

TEST_F(CliAsepriteTest, FramesGivesDurationsTagsAndRepeatsAndWritesTheLayersAsked) {
  const CliRun run = RunCli("frames " + kSamples + "walk_layers.aseprite --json", false);
  ASSERT_EQ(run.exit_code, 0) << run.out;
  const nlohmann::json report = nlohmann::json::parse(run.out);
  EXPECT_EQ(report["frames"], 12);
  EXPECT_EQ(report["width"], 80);
  EXPECT_EQ(report["durations"],
            nlohmann::json::parse("[100, 100, 100, 100, 100, 100, 100, 100, 400, 200, 400, 200]"));
  ASSERT_EQ(report["tags"].size(), 4u);
  // Whole objects are compared: the order of the keys does not matter, but an additional or
  // missing key fails.
  EXPECT_EQ(report["tags"][3], nlohmann::json::parse(R"({"name": "idle reverse", "from": 8,
      "to": 11, "direction": "pingpong_reverse", "repeat": 2})"));
  // A tag without a repeat count leaves the key out, where a 0 could be mistaken for a count.
  EXPECT_FALSE(report["tags"][0].contains("repeat"));

  // The figure alone is written; a layer the file does not have is refused, naming its layers.
  const std::string out = dir_.File("frames");
  const CliRun written =
      RunCli("frames " + kSamples + "walk_layers.aseprite --layers figure --out " + out);
  ASSERT_EQ(written.exit_code, 0) << written.out;
  // Files are numbered from 0, so 011 is the last of the 12 frames. Its size is the full canvas
  // although only one group of layers is drawn.
  EXPECT_EQ(PngSize(out + "/frame-011.png"), (std::pair<std::uint32_t, std::uint32_t>{80, 144}));
  const CliRun missing = RunCli("frames " + kSamples + "walk_layers.aseprite --layers nose");
  EXPECT_EQ(missing.exit_code, 1);
  // This message names layers by their own names, "body", where info prints the path
  // "figure/body".
  EXPECT_NE(missing.out.find("Aseprite: no layer \"nose\"; its layers: sky, ground, shadow, "
                             "figure, body, glow, light, tint, notes"),
            std::string::npos)
      << missing.out;
}

TEST_F(CliAsepriteTest, ConvertDecodeContactThumbnailPackAndExportTakeTheFile) {
  const std::string sample = kSamples + "walk_indexed.aseprite";
  // convert: the first frame as the player loads a background; decode: every frame, stacked.
  ASSERT_EQ(RunCli("convert " + sample + " " + dir_.File("first.png")).exit_code, 0);
  EXPECT_EQ(PngSize(dir_.File("first.png")), (std::pair<std::uint32_t, std::uint32_t>{80, 144}));
  ASSERT_EQ(RunCli("decode " + sample + " " + dir_.File("all.png")).exit_code, 0);
  // Twelve frames of 144 rows in one column make a picture 1728 pixels high.
  EXPECT_EQ(PngSize(dir_.File("all.png")), (std::pair<std::uint32_t, std::uint32_t>{80, 144 * 12}));

  const CliRun contact =
      RunCli("contact " + sample + " " + dir_.File("contact.png") + " --columns 12 --tag idle");
  ASSERT_EQ(contact.exit_code, 0) << contact.out;
  // The tag holds four frames, so the twelve columns asked for shrink to four.
  EXPECT_NE(contact.out.find("4 frames in 4 columns and 1 rows"), std::string::npos) << contact.out;
  const CliRun thumbnail = RunCli("thumbnail " + sample + " " + dir_.File("thumb.png"));
  ASSERT_EQ(thumbnail.exit_code, 0) << thumbnail.out;
  EXPECT_EQ(PngSize(dir_.File("thumb.png")), (std::pair<std::uint32_t, std::uint32_t>{80, 144}));

  // pack: the trimmed frames onto a new sheet whose description plays the same durations and
  // tags.
  const CliRun pack =
      RunCli("pack " + sample + " " + dir_.File("packed.png") + " " + dir_.File("packed.json"));
  ASSERT_EQ(pack.exit_code, 0) << pack.out;
  // The same report is taken from the sample and from the packed description, so the sample itself
  // is the reference and no durations or tags are repeated here.
  const CliRun original = RunCli("frames " + sample + " --json", false);
  const CliRun repacked = RunCli("frames " + dir_.File("packed.json") + " --json", false);
  ASSERT_EQ(original.exit_code, 0);
  ASSERT_EQ(repacked.exit_code, 0) << repacked.out;
  const nlohmann::json a = nlohmann::json::parse(original.out);
  const nlohmann::json b = nlohmann::json::parse(repacked.out);
  EXPECT_EQ(a["durations"], b["durations"]);
  EXPECT_EQ(a["tags"], b["tags"]);
  EXPECT_EQ(b["frames"], 12);

  // export: a settings file naming the sample plays it into a GIF.
  dir_.Write("run.tmb", "[Filename]\nanim=" + sample +
                            "\nbackground=\n[Animation]\nstart_x=0\nstart_y=0\naccelerator_x=0\n"
                            "[Window]\nwidth=100\nheight=160\n[Frames]\ntag=walk\n");
  const CliRun exported =
      RunCli("export " + dir_.File("run.tmb") + " " + dir_.File("walk.gif") + " --ticks 8");
  ASSERT_EQ(exported.exit_code, 0) << exported.out;
  EXPECT_EQ(ReadAll(dir_.File("walk.gif")).substr(0, 6), "GIF89a");
}

// A file of two 4 x 3 RGBA frames on one normal layer, pixels of every kind of alpha: its
// composed frames are those pixels as they are.
std::vector<std::uint8_t> SoftFramePixels(int frame) {
  std::vector<std::uint8_t> rgba;
  for (int i = 0; i < 12; ++i) {
    // The largest value is 20 * 11 + 7 = 227, so the cast loses nothing. The frame number shifts
    // the colours, so swapped frames would be noticed.
    const auto v = static_cast<std::uint8_t>(20 * i + 7 * frame);
    const std::uint8_t alpha = i == 0 ? 0 : i == 1 ? 1 : i == 2 ? 128 : i == 3 ? 254 : 255;
    // A wholly transparent pixel is given as four zeros, so the expected pixels do not depend on a
    // colour hidden under alpha 0.
    if (alpha == 0) {
      rgba.insert(rgba.end(), {0, 0, 0, 0});
    } else {
      rgba.insert(rgba.end(), {v, static_cast<std::uint8_t>(255 - v), 200, alpha});
    }
  }
  return rgba;
}

std::vector<std::uint8_t> SoftFile() {
  picture_writers::AseFile file;
  file.width = 4;
  file.height = 3;
  file.depth = 32;
  for (int f = 0; f < 2; ++f) {
    picture_writers::AseFrame frame;
    frame.duration_ms = static_cast<std::uint16_t>(f == 0 ? 70 : 130);
    // The format defines layers in the first frame only; the cels of both frames lie on this one.
    if (f == 0) {
      picture_writers::AseLayer layer;
      layer.name = "soft";
      frame.chunks.push_back(picture_writers::LayerChunk(layer));
    }
    picture_writers::AseCel cel;
    cel.width = 4;
    cel.height = 3;
    cel.pixels = SoftFramePixels(f);
    frame.chunks.push_back(picture_writers::CelChunk(cel));
    file.frames.push_back(std::move(frame));
  }
  return file.Build();
}

// A function that returns a value cannot use ASSERT, so a failed decode is recorded and the
// picture returned regardless. Callers that index its pixels must assert its size first.
RgbaPicture ReadPng(const std::string& path) {
  const std::string bytes = ReadAll(path);
  RgbaPicture picture;
  std::string why;
  EXPECT_TRUE(DecodePngWithLibpng(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), &picture,
                                  &why))
      << path << ": " << why;
  return picture;
}

// In true colour an .aseprite file's composed frames keep their colours and alpha: frames
// writes them as they are, and the player blends them over the area, B + (S - B) * a / 255.
TEST_F(CliAsepriteTest, TrueColourKeepsTheComposedFramesAndBlendsTheirAlpha) {
  const std::string file = dir_.Write("soft.aseprite", SoftFile());
  const CliRun run = RunCli("frames " + file + " --policy 4 --out " + dir_.File("frames"));
  ASSERT_EQ(run.exit_code, 0) << run.out;
  EXPECT_NE(run.out.find("frames: 2\nframe size: 4 x 3\n"), std::string::npos) << run.out;
  for (int f = 0; f < 2; ++f) {
    const RgbaPicture frame = ReadPng(dir_.File("frames/frame-00" + std::to_string(f) + ".png"));
    EXPECT_EQ(frame.width, 4);
    EXPECT_EQ(frame.rgba, SoftFramePixels(f)) << f;
  }

  // The 4 x 3 sprite stands at 1, 1 in a 6 x 5 window, which leaves a ring of bare backdrop one
  // pixel wide. With durations=1 the ticks last as long as the file's frames, 70 and 130, and not
  // the 50 given as time.
  dir_.Write("run.tmb",
             "[Filename]\nanim=soft.aseprite\nbackground=\n[Animation]\ntime=50\nstart_x=1\n"
             "start_y=1\naccelerator_x=0\naccelerator_y=0\nchange_frame=1\n"
             "change_position=0\nnew_pos_after=0\nnew_frame_after=0\n[Window]\nwidth=6\n"
             "height=5\nbackdrop_colour=#40C020\n[Colors]\npalette=4\n[Frames]\ndurations=1\n");
  ASSERT_EQ(RunCli("export " + dir_.File("run.tmb") + " " + dir_.File("seq") + "/").exit_code, 0);
  const nlohmann::json ticks = nlohmann::json::parse(ReadAll(dir_.File("seq/ticks.json")));
  ASSERT_EQ(ticks["ticks"].size(), 2u);
  EXPECT_EQ(ticks["ticks"][0]["duration"], 70);
  EXPECT_EQ(ticks["ticks"][1]["duration"], 130);
  // The backdrop_colour of the settings above, byte by byte; the two must change together.
  const std::uint8_t backdrop[3] = {0x40, 0xC0, 0x20};
  for (int f = 0; f < 2; ++f) {
    SCOPED_TRACE(f);
    const RgbaPicture area = ReadPng(dir_.File("seq/tick-000" + std::to_string(f) + ".png"));
    ASSERT_EQ(area.width, 6);
    ASSERT_EQ(area.height, 5);
    const std::vector<std::uint8_t> sprite = SoftFramePixels(f);
    for (int y = 0; y < 5; ++y) {
      for (int x = 0; x < 6; ++x) {
        const bool inside = x >= 1 && x < 5 && y >= 1 && y < 4;
        // Outside the sprite this offset is meaningless and goes unused. Inside, x = 2, y = 1
        // gives (0 * 4 + 1) * 4 = 4, the second pixel.
        const std::size_t s = static_cast<std::size_t>((y - 1) * 4 + (x - 1)) * 4;
        for (int c = 0; c < 3; ++c) {
          int want = backdrop[c];
          if (inside) {
            const int a = sprite[s + 3];
            // The arithmetic needs signed ints because the sprite may be darker than the backdrop,
            // and the division truncates toward zero. Red of pixel 2 in frame 0 is 40 at alpha
            // 128: 64 + (40 - 64) * 128 / 255 = 64 - 12 = 52.
            want = backdrop[c] + (sprite[s + c] - backdrop[c]) * a / 255;
          }
          EXPECT_EQ(area.rgba[static_cast<std::size_t>(y * 6 + x) * 4 + c], want)
              << x << "," << y << " channel " << c;
        }
      }
    }
  }
}

}  // namespace
}  // namespace tamblin::test
