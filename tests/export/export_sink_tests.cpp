// The export formats chosen by the output's name, and the sinks that write them: what they put
// in place, and only when it is whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "apng_reader.h"
#include "export/export_formats.h"
#include "export/gif_sink.h"
#include "export/png_sequence_sink.h"
#include "support/scratch_dir.h"
#include "test_animation.h"
#include "webp_reader.h"

namespace tamblin::export_ {
namespace {

using test::ScratchDir;
using test::SpriteAnimation;
using test::TestAnimation;
using test::TestFrame;
using test::Timeline;

// Reads raw characters, whitespace included. A file that cannot be opened gives an empty vector,
// not an error, so it is the checks on the content that fail.
std::vector<std::uint8_t> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> Names(const ScratchDir& dir, const std::string& under = "") {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.File(under))) {
    names.push_back(entry.path().filename().string());
  }
  // directory_iterator promises no order, and the callers compare with an exact list.
  std::sort(names.begin(), names.end());
  return names;
}

// Drives a sink through Begin, AddFrame for each picture and Finish, and stops at the first step
// that fails, so a failed Begin or AddFrame is never followed by Finish.
bool Write(FrameSink& sink, const TestAnimation& animation, std::string* error) {
  if (!sink.Begin(animation.format, error)) return false;
  for (const TestFrame& frame : animation.frames) {
    if (!sink.AddFrame(frame.View(), error)) return false;
  }
  return sink.Finish(error);
}

TEST(ExportFormatsTest, TheOutputsNameChoosesTheFormat) {
  ScratchDir dir;
  // The folders must exist before the lookups: frames.png is given without a trailing slash, so
  // only what is on disk makes it a PNG sequence and not an APNG. In new.png/ the slash decides.
  std::filesystem::create_directory(dir.File("frames.png"));
  std::filesystem::create_directory(dir.File("plain"));
  // The ending is taken from the last part of the path, so dir.gif/a.apng is an APNG. Lower and
  // upper case are accepted, mixed case as in a.Gif is not, and gif without a dot has no ending.
  const struct {
    std::string out;
    const char* format;  // null: none
  } cases[] = {
      {"a.gif", "GIF"},
      {"a.GIF", "GIF"},
      {"a.png", "APNG"},
      {"dir.gif/a.apng", "APNG"},
      {"a.APNG", "APNG"},
      {"a.webp", "WebP"},
      {"a.WEBP", "WebP"},
      {"new/", "PNG sequence"},
      {"new.png/", "PNG sequence"},
      {dir.File("plain"), "PNG sequence"},
      {dir.File("frames.png"), "PNG sequence"},
      {"a.Gif", nullptr},
      {"a.txt", nullptr},
      {"gif", nullptr},
      {"a.jpg", nullptr},
  };
  for (const auto& c : cases) {
    const ExportFormat* format = FindExportFormat(c.out);
    if (c.format == nullptr) {
      EXPECT_EQ(format, nullptr) << c.out;
    } else {
      ASSERT_NE(format, nullptr) << c.out;
      EXPECT_EQ(format->name, c.format) << c.out;
      EXPECT_EQ(format->has_quality, format->name == "WebP") << c.out;
    }
  }
  EXPECT_EQ(ExportEndings(), ".gif, .png, .apng or .webp");
}

// What the watch leaves aside: the file itself under any spelling, and in a folder only the
// names the sequence writes.
TEST(ExportFormatsTest, EachFormatKnowsTheFilesItWrites) {
  const ExportFormat& apng = *FindExportFormat("out.png");
  EXPECT_TRUE(apng.writes("out.png", "./sub/../out.png"));
  EXPECT_FALSE(apng.writes("out.png", "out.webp"));
  const ExportFormat& folder = *FindExportFormat("seq/");
  // The same folder with a slash, without one and with two: each spelling must accept the same
  // files.
  for (const char* out : {"seq/", "seq", "./seq//"}) {
    EXPECT_TRUE(folder.writes(out, "seq/tick-0000.png")) << out;
    // Four digits are the least and not the most, so 12345 passes while tick-3.png below is
    // refused.
    EXPECT_TRUE(folder.writes(out, "./seq/tick-12345.png")) << out;
    EXPECT_TRUE(folder.writes(out, "seq/ticks.json")) << out;
    EXPECT_FALSE(folder.writes(out, "seq/tick-3.png")) << out;
    EXPECT_FALSE(folder.writes(out, "seq/tick-0003.png.bak")) << out;
    EXPECT_FALSE(folder.writes(out, "seq/sheet.png")) << out;
    EXPECT_FALSE(folder.writes(out, "other/tick-0000.png")) << out;
    EXPECT_FALSE(folder.writes(out, "seq/sub/tick-0000.png")) << out;
  }
}

// Waits are rounded to the nearest hundredth of a second, halves up: 24 ms gives 2, 25 gives 3 and
// 35 gives 4. The result is held between 2 and 65535, the largest value of GIF's 16-bit delay
// field, so 4000000000 ms does not wrap.
TEST(GifSinkTest, WaitsBecomeHundredthsOfAtLeastTwenty) {
  const struct {
    std::uint32_t ms;
    int delay;
  } cases[] = {{0, 2}, {10, 2}, {24, 2}, {25, 3}, {33, 3}, {35, 4}, {100, 10},
               {655350, 65535}, {4000000000u, 65535}};
  for (const auto& c : cases) EXPECT_EQ(GifDelay(c.ms), c.delay) << c.ms;
}

TEST(PngSequenceSinkTest, EachFrameIsAnRgbPictureListedWithItsWait) {
  ScratchDir dir;
  test::SpriteMotion motion;
  motion.frames = 5;
  TestAnimation animation = SpriteAnimation(PixelForm::kIndexed8, motion);
  for (std::size_t i = 0; i < animation.frames.size(); ++i) {
    // Gives 7, 1007, 2007 and so on: each wait differs, so a swapped entry shows, and none is a
    // multiple of ten, so rounding to hundredths would show too.
    animation.frames[i].wait_ms = static_cast<std::uint32_t>(7 + 1000 * i);
  }
  PngSequenceSink sink(dir.File("seq/"));
  std::string error;
  ASSERT_TRUE(Write(sink, animation, &error)) << error;
  // The exact list also rules out leftover working files.
  EXPECT_EQ(Names(dir, "seq"),
            (std::vector<std::string>{"tick-0000.png", "tick-0001.png", "tick-0002.png",
                                      "tick-0003.png", "tick-0004.png", "ticks.json"}));
  const nlohmann::json list = nlohmann::json::parse(FileBytes(dir.File("seq/ticks.json")));
  ASSERT_EQ(list["ticks"].size(), animation.frames.size());
  for (std::size_t i = 0; i < animation.frames.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(list["ticks"][i]["file"], PngSequenceSink::PictureName(i));
    EXPECT_EQ(list["ticks"][i]["duration"], animation.frames[i].wait_ms);
    const std::vector<std::uint8_t> png = FileBytes(dir.File("seq/" + PngSequenceSink::PictureName(i)));
    // Stops the test before png[25] could read out of range. Offset 25 comes after 8 bytes of
    // signature, 8 of length and type, 8 of width and height and 1 of bit depth.
    ASSERT_GT(png.size(), 26u);
    EXPECT_EQ(png[25], 2);  // IHDR's colour type: RGB, whatever the palette
    test::RgbaPicture decoded;
    ASSERT_TRUE(test::DecodePngWithLibpng(png, &decoded, &error)) << error;
    EXPECT_TRUE(decoded == test::ShownRgba(animation.format, animation.frames[i]));
  }
}

// A shorter export into the same folder leaves one whole set: the pictures beyond its last go,
// other files stay.
TEST(PngSequenceSinkTest, AShorterExportRemovesThePicturesOfALongerOne) {
  ScratchDir dir;
  test::SpriteMotion motion;
  // Twelve frames leave tick-0000 to tick-0011; the later export of two must remove 0002 to 0011
  // and rewrite the list.
  motion.frames = 12;
  std::string error;
  {
    PngSequenceSink sink(dir.File("seq"));
    ASSERT_TRUE(Write(sink, SpriteAnimation(PixelForm::kIndexed8, motion), &error)) << error;
  }
  dir.Write("seq/notes.txt", std::string("mine"));
  // Close to a picture's name, but with a single digit it is none the sequence writes, so it must
  // survive.
  dir.Write("seq/tick-3.png", std::string("mine too"));
  motion.frames = 2;
  PngSequenceSink sink(dir.File("seq"));
  ASSERT_TRUE(Write(sink, SpriteAnimation(PixelForm::kIndexed8, motion), &error)) << error;
  EXPECT_EQ(Names(dir, "seq"), (std::vector<std::string>{"notes.txt", "tick-0000.png",
                                                         "tick-0001.png", "tick-3.png",
                                                         "ticks.json"}));
  EXPECT_EQ(nlohmann::json::parse(FileBytes(dir.File("seq/ticks.json")))["ticks"].size(), 2u);
  // A name that a file holds is no folder to write into.
  dir.Write("file", std::string("x"));
  PngSequenceSink blocked(dir.File("file/"));
  EXPECT_FALSE(blocked.Begin(SpriteAnimation(PixelForm::kIndexed8, motion).format, &error));
  // rfind with position 0 tests for a prefix, leaving open what follows the colon.
  EXPECT_EQ(error.rfind("cannot make the folder: ", 0), 0u) << error;
}

// The animation files appear whole at Finish, read back by libpng's and libwebp's readers; a
// sink that goes away before leaves nothing, and the file it was to replace stays.
TEST(EncoderSinkTest, TheFileAppearsOnlyWholeAndShowsTheFrames) {
  ScratchDir dir;
  const TestAnimation animation = SpriteAnimation(PixelForm::kIndexed8);
  const Timeline expected = test::ExpectedTimeline(animation);
  for (const char* name : {"a.png", "a.webp", "a.gif"}) {
    SCOPED_TRACE(name);
    const std::string out = dir.File(name);
    // Puts an earlier file in place, so that both a write before Finish and the loss of the old
    // file can be seen.
    dir.Write(name, std::string("older"));
    const ExportFormat& format = *FindExportFormat(out);
    std::string error;
    {
      // This sink is destroyed at the end of the block, after one frame and no Finish.
      const auto sink = format.make_sink(out, 75);
      ASSERT_TRUE(sink->Begin(animation.format, &error)) << error;
      ASSERT_TRUE(sink->AddFrame(animation.frames[0].View(), &error)) << error;
    }
    EXPECT_EQ(dir.Read(name), "older");
    const auto sink = format.make_sink(out, 75);
    ASSERT_TRUE(sink->Begin(animation.format, &error)) << error;
    for (const TestFrame& frame : animation.frames) {
      ASSERT_TRUE(sink->AddFrame(frame.View(), &error)) << error;
      // Checked after every frame: the output may change only at Finish, however many frames have
      // gone in.
      EXPECT_EQ(dir.Read(name), "older");
    }
    ASSERT_TRUE(sink->Finish(&error)) << error;
    const std::vector<std::uint8_t> bytes = FileBytes(out);
    if (format.name == "APNG") {
      test::ApngFile file;
      Timeline shown;
      ASSERT_TRUE(test::ReadApng(bytes, &file, &error)) << error;
      ASSERT_TRUE(test::ShowApng(file, &shown, &error)) << error;
      // In APNG 0 plays means repeating without end, as does WebP's loop count of 0 below.
      EXPECT_EQ(file.num_plays, 0u);
      EXPECT_TRUE(test::Joined(shown) == expected)
          << test::DescribeDifference(expected, test::Joined(shown));
    } else if (format.name == "WebP") {
      test::DecodedWebp decoded;
      ASSERT_TRUE(test::ReadWebp(bytes, &decoded, &error)) << error;
      EXPECT_EQ(decoded.loop_count, 0);
      EXPECT_TRUE(decoded.shown == expected) << test::DescribeDifference(expected, decoded.shown);
    } else {
      // For GIF the six header bytes are checked here; the pictures are compared for the two
      // formats above.
      EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 6), "GIF89a");
    }
  }
  // After an abandoned and a finished sink for each name only the outputs remain, with no working
  // file beside them.
  EXPECT_EQ(Names(dir), (std::vector<std::string>{"a.gif", "a.png", "a.webp"}));
}

}  // namespace
}  // namespace tamblin::export_
