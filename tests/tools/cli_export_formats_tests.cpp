// tamblin-cli export in every format, each file read back by a decoder of its own (libpng for
// the PNG pictures and the APNG's frames, libwebp's animation decoder, giflib) and compared
// picture by picture, waits included, with the folder of PNG pictures of the same run.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "apng_reader.h"
#include "export/gif_sink.h"
#include "support/picture_files.h"
#include "support/test_sheet.h"
#include "support/scratch_dir.h"
#include "tools/cli_runner.h"
#include "tools/watch_run.h"
#include "webp_reader.h"

namespace tamblin::test {
namespace {

const std::string kSamples = std::string(TAMBLIN_SOURCE_DIR) + "/samples/";

CliRun RunCli(const ScratchDir& dir, const std::string& arguments) {
  return RunShell("cd '" + dir.path().string() + "' && '" + kCli + "' " + arguments +
                  " 2> err.txt");
}

std::vector<std::uint8_t> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The folder's pictures in order, each with its wait, as ticks.json lists them.
Timeline ReadSequence(const std::string& folder) {
  Timeline ticks;
  const nlohmann::json list =
      nlohmann::json::parse(FileBytes(folder + "/ticks.json"), nullptr, false);
  EXPECT_TRUE(list.is_object() && list["ticks"].is_array()) << folder;
  if (!list.is_object() || !list["ticks"].is_array()) return ticks;
  for (const nlohmann::json& tick : list["ticks"]) {
    const std::vector<std::uint8_t> png = FileBytes(folder + "/" + tick["file"].get<std::string>());
    ShownPicture shown;
    std::string why;
    EXPECT_TRUE(DecodePngWithLibpng(png, &shown.picture, &why)) << tick["file"] << ": " << why;
    EXPECT_EQ(png.size() > 25 ? png[25] : 0, 2) << "not RGB: " << tick["file"];
    shown.ms = tick["duration"].get<std::uint64_t>();
    ticks.push_back(std::move(shown));
  }
  return ticks;
}

struct GifCloser {
  void operator()(GifFileType* gif) const {
    int error = 0;
    DGifCloseFile(gif, &error);
  }
};

// A GIF's pictures as RGBA, each with its delay in hundredths.
std::vector<std::pair<RgbaPicture, int>> ReadGifPictures(const std::string& path) {
  std::vector<std::pair<RgbaPicture, int>> pictures;
  int error = 0;
  std::unique_ptr<GifFileType, GifCloser> gif(DGifOpenFileName(path.c_str(), &error));
  if (gif == nullptr || DGifSlurp(gif.get()) != GIF_OK) {
    ADD_FAILURE() << path << " is no whole GIF";
    return pictures;
  }
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    const ColorMapObject* map = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
    RgbaPicture picture{gif->SWidth, gif->SHeight, {}};
    for (int p = 0; p < gif->SWidth * gif->SHeight; ++p) {
      const GifColorType colour = map->Colors[image.RasterBits[p]];
      picture.rgba.insert(picture.rgba.end(), {colour.Red, colour.Green, colour.Blue, 255});
    }
    GraphicsControlBlock control{};
    DGifSavedExtensionToGCB(gif.get(), i, &control);
    pictures.emplace_back(std::move(picture), control.DelayTime);
  }
  return pictures;
}

// How many colours a picture has.
std::size_t ColourCount(const RgbaPicture& picture) {
  std::set<std::uint32_t> colours;
  for (std::size_t i = 0; i + 3 < picture.rgba.size(); i += 4) {
    colours.insert(std::uint32_t{picture.rgba[i]} << 16 | std::uint32_t{picture.rgba[i + 1]} << 8 |
                   picture.rgba[i + 2]);
  }
  return colours.size();
}

// What the GIF of a true-colour export is expected to be: every picture exact, or the
// pictures of more than 256 colours reduced to 256 and the others exact.
enum class GifColours { kExact, kReducedWhereNeeded };

// Exports `settings` with `options` to a folder, an APNG, a WebP and a GIF, and checks that
// each shows the folder's pictures for their waits.
void ExpectEveryFormatShowsTheSequence(const ScratchDir& dir, const std::string& settings,
                                       const std::string& options, std::int32_t width,
                                       std::int32_t height,
                                       GifColours gif_colours = GifColours::kExact) {
  std::string gif_errors;
  for (const char* out : {"seq/", "out.png", "out.apng", "out.webp", "out.gif"}) {
    const CliRun run = RunCli(dir, "export '" + settings + "' " + out + " " + options);
    ASSERT_EQ(run.exit_code, 0) << out << ": " << dir.Read("err.txt");
    if (std::string(out) != "out.gif") {
      EXPECT_EQ(dir.Read("err.txt").find("256 colours"), std::string::npos) << out;
    } else {
      gif_errors = dir.Read("err.txt");
    }
  }
  const Timeline ticks = ReadSequence(dir.File("seq"));
  ASSERT_FALSE(ticks.empty());
  EXPECT_EQ(ticks[0].picture.width, width);
  EXPECT_EQ(ticks[0].picture.height, height);
  const Timeline expected = Joined(ticks);
  std::string why;

  for (const char* name : {"out.png", "out.apng"}) {
    SCOPED_TRACE(name);
    ApngFile apng;
    Timeline shown;
    ASSERT_TRUE(ReadApng(FileBytes(dir.File(name)), &apng, &why)) << why;
    EXPECT_TRUE(apng.animated);
    EXPECT_EQ(apng.num_plays, 0u);  // for ever
    ASSERT_TRUE(ShowApng(apng, &shown, &why)) << why;
    shown = Joined(shown);
    EXPECT_TRUE(shown == expected) << DescribeDifference(expected, shown);
    // A viewer without APNG shows the first picture.
    EXPECT_TRUE(apng.default_image == ticks[0].picture);
  }

  DecodedWebp webp;
  ASSERT_TRUE(ReadWebp(FileBytes(dir.File("out.webp")), &webp, &why)) << why;
  EXPECT_EQ(webp.loop_count, 0);
  EXPECT_TRUE(webp.shown == expected) << DescribeDifference(expected, webp.shown);

  const std::vector<std::pair<RgbaPicture, int>> gif = ReadGifPictures(dir.File("out.gif"));
  ASSERT_EQ(gif.size(), ticks.size());
  std::size_t reduced = 0;
  for (std::size_t i = 0; i < ticks.size(); ++i) {
    const std::size_t colours = ColourCount(ticks[i].picture);
    if (gif_colours == GifColours::kReducedWhereNeeded && colours > 256) {
      ++reduced;
      // The reduced picture stays close to the exact one: a few levels a channel on average.
      EXPECT_LE(ColourCount(gif[i].first), 256u) << "GIF picture " << i;
      ASSERT_EQ(gif[i].first.rgba.size(), ticks[i].picture.rgba.size()) << i;
      std::uint64_t difference = 0;
      for (std::size_t b = 0; b < gif[i].first.rgba.size(); ++b) {
        difference += static_cast<std::uint64_t>(
            std::abs(gif[i].first.rgba[b] - ticks[i].picture.rgba[b]));
      }
      EXPECT_LT(static_cast<double>(difference) / static_cast<double>(gif[i].first.rgba.size()),
                3.0)
          << "GIF picture " << i;
    } else {
      EXPECT_TRUE(gif[i].first == ticks[i].picture) << "GIF picture " << i;
    }
    EXPECT_EQ(gif[i].second, export_::GifDelay(static_cast<std::uint32_t>(ticks[i].ms))) << i;
  }
  // One note for all the pictures that lost colours, none when every colour was kept.
  if (reduced == 0) {
    EXPECT_EQ(gif_errors.find("256 colours"), std::string::npos) << gif_errors;
  } else {
    EXPECT_EQ(gif_errors, "tamblin-cli export: note: " + std::to_string(reduced) +
                              (reduced == 1 ? " frame has" : " frames have") +
                              " more than 256 colours and lost some (reduced by median cut); "
                              "a PNG sequence (OUT a folder) keeps every colour\n");
  }
}

class CliExportFormatsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(kCli)) GTEST_SKIP() << "tamblin-cli not built";
  }
  ScratchDir dir;
};

// The samples: a walk over a background picture, a tag of the sheet's own durations playing
// ping-pong (one whole loop), a doubled area, the sheet's own colours.
TEST_F(CliExportFormatsTest, EverySampleShowsInEveryFormatAsInTheSequence) {
  const struct {
    const char* sample;
    const char* options;
    std::int32_t width, height;
    std::vector<std::uint64_t> waits;  // none: the tick time throughout
  } cases[] = {
      {"walk.tmb", "--ticks 6", 640, 480, {}},
      // Four frames in ping-pong are one loop of six pictures, of the description's 400 and
      // 200 ms.
      {"idle_tag.tmb", "", 640, 480, {400, 200, 400, 200, 400, 200}},
      {"doubled.tmb", "--ticks 12", 640, 480, {}},
      {"policy0.tmb", "--ticks 4", 640, 480, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sample);
    ExpectEveryFormatShowsTheSequence(dir, kSamples + c.sample, c.options, c.width, c.height);
    std::vector<std::uint64_t> waits;
    for (const ShownPicture& tick : ReadSequence(dir.File("seq"))) waits.push_back(tick.ms);
    if (!c.waits.empty()) {
      EXPECT_EQ(waits, c.waits);
    } else {
      EXPECT_EQ(waits, std::vector<std::uint64_t>(waits.size(), 100));
    }
  }
}

// An area whose width is no multiple of 4, at 3x: the surfaces' padding is never part of a
// picture, and the blocks of the zoom are exact in every format.
TEST_F(CliExportFormatsTest, AZoomedAreaOfAnyWidthIsTheSameInEveryFormat) {
  dir.Write("sheet.bmp", BmpBytes(FrameSheet(3, 5)));
  dir.Write("run.tmb",
            "[Filename]\nanim=sheet.bmp\nbackground=\n[Animation]\ntime=33\nstart_x=4\n"
            "start_y=2\naccelerator_x=5\naccelerator_y=1\nchange_frame=1\nchange_position=1\n"
            "new_pos_after=0\nnew_frame_after=0\n[Window]\nwidth=29\nheight=17\nzoom=3\n"
            "backcol=7\n[Colors]\npalette=0\n");
  ExpectEveryFormatShowsTheSequence(dir, "./run.tmb", "--ticks 9", 87, 51);
}

// True colour: the area's exact colours in every format. The samples over the background
// picture have more than 256 colours in every picture, which the GIF reduces with one note;
// the sheet over the checkerboard and a small sheet over the backdrop colour fit, and their
// GIF is exact.
TEST_F(CliExportFormatsTest, TrueColourShowsInEveryFormatAsInTheSequence) {
  ExpectEveryFormatShowsTheSequence(dir, kSamples + "truecolour.tmb", "--ticks 3", 640, 480,
                                    GifColours::kReducedWhereNeeded);
  const Timeline ticks = ReadSequence(dir.File("seq"));
  ASSERT_EQ(ticks.size(), 3u);
  EXPECT_GT(ColourCount(ticks[0].picture), 256u);
  // The animated PNG of a true-colour area is RGB.
  const std::vector<std::uint8_t> apng = FileBytes(dir.File("out.png"));
  ASSERT_GT(apng.size(), 25u);
  EXPECT_EQ(apng[25], 2);
  ExpectEveryFormatShowsTheSequence(dir, kSamples + "truecolour_checker.tmb", "--ticks 3", 640,
                                    480);
  dir.Write("sheet.bmp", BmpBytes(FrameSheet(3, 5)));
  dir.Write("run.tmb",
            "[Filename]\nanim=sheet.bmp\nbackground=\n[Animation]\ntime=33\nstart_x=4\n"
            "start_y=2\naccelerator_x=5\naccelerator_y=1\nchange_frame=1\nchange_position=1\n"
            "new_pos_after=0\nnew_frame_after=0\n[Window]\nwidth=29\nheight=17\nzoom=3\n"
            "backdrop_colour=#123456\n[Colors]\npalette=4\n");
  ExpectEveryFormatShowsTheSequence(dir, "./run.tmb", "--ticks 9", 87, 51);
  // The backdrop colour itself, exact, in the top-left corner the sprite leaves alone.
  const Timeline small = ReadSequence(dir.File("seq"));
  ASSERT_FALSE(small.empty());
  const std::vector<std::uint8_t>& corner = small[0].picture.rgba;
  ASSERT_GE(corner.size(), 4u);
  EXPECT_EQ((std::vector<std::uint8_t>(corner.begin(), corner.begin() + 3)),
            (std::vector<std::uint8_t>{0x12, 0x34, 0x56}));
}

// The onion skin's blend: the frame's colour half and half with the tint, over the colour below
// at opacity / 256, each channel rounded to nearest.
std::uint32_t ReferenceOnionBlend(std::uint32_t below, std::uint32_t frame, std::uint32_t tint,
                                  int opacity) {
  std::uint32_t out = 0;
  for (int shift : {16, 8, 0}) {
    const double b = (below >> shift) & 0xFF;
    const double tinted =
        std::floor((((frame >> shift) & 0xFF) + ((tint >> shift) & 0xFF)) / 2.0 + 0.5);
    out |= static_cast<std::uint32_t>(std::floor(b + (tinted - b) * opacity / 256.0 + 0.5))
           << shift;
  }
  return out;
}

std::uint32_t RgbAt(const RgbaPicture& picture, int x, int y) {
  const std::size_t at = (static_cast<std::size_t>(y) * picture.width + x) * 4;
  return std::uint32_t{picture.rgba[at]} << 16 | std::uint32_t{picture.rgba[at + 1]} << 8 |
         picture.rgba[at + 2];
}

// In true colour --onion lays the neighbour frames under the shown one, in their own colours:
// where frame 0 is transparent the next frame (blue) and then the one before (red) are blended
// over the backdrop colour, each at half opacity; without --onion the backdrop shows.
TEST_F(CliExportFormatsTest, TrueColourOnionSkinIsBlendedInTheExportWithOnion) {
  TestPicture sheet = FrameSheet(3, 5);
  for (int y = 2; y < 8; ++y) {
    for (int x = 6; x < 10; ++x) sheet.At(x, y) = 5;
  }
  dir.Write("sheet.bmp", BmpBytes(sheet));
  dir.Write("run.tmb",
            "[Filename]\nanim=sheet.bmp\nbackground=\n[Animation]\ntime=30\nstart_x=4\n"
            "start_y=2\naccelerator_x=0\naccelerator_y=0\nchange_frame=1\nchange_position=0\n"
            "new_pos_after=0\nnew_frame_after=0\n[Window]\nwidth=30\nheight=20\nzoom=2\n"
            "onion=1,1\nbackdrop_colour=#204060\n[Colors]\npalette=4\n");
  ASSERT_EQ(RunCli(dir, "export ./run.tmb plain/ --ticks 1").exit_code, 0) << dir.Read("err.txt");
  ASSERT_EQ(RunCli(dir, "export ./run.tmb onion/ --ticks 1 --onion").exit_code, 0)
      << dir.Read("err.txt");
  ASSERT_EQ(RunCli(dir, "frames sheet.bmp --policy 4 --out frames").exit_code, 0);
  const Timeline plain = ReadSequence(dir.File("plain"));
  const Timeline onion = ReadSequence(dir.File("onion"));
  ASSERT_EQ(plain.size(), 1u);
  ASSERT_EQ(onion.size(), 1u);
  const auto frame = [&](int number) {
    std::string why;
    RgbaPicture picture;
    EXPECT_TRUE(DecodePngWithLibpng(FileBytes(dir.File("frames/frame-00" +
                                                       std::to_string(number) + ".png")),
                                    &picture, &why))
        << why;
    return picture;
  };
  const RgbaPicture after = frame(1);
  const RgbaPicture before = frame(2);
  // Area pixel (10, 3), frame pixel (6, 1): transparent in frame 0, drawn in frames 1 and 2;
  // at 2x the window pixels (20, 6) to (21, 7).
  constexpr std::uint32_t kBackdrop = 0x204060;
  const std::uint32_t want = ReferenceOnionBlend(
      ReferenceOnionBlend(kBackdrop, RgbAt(after, 6, 1), 0x0000FF, 128), RgbAt(before, 6, 1),
      0xFF0000, 128);
  for (int y : {6, 7}) {
    for (int x : {20, 21}) {
      EXPECT_EQ(RgbAt(plain[0].picture, x, y), kBackdrop) << x << "," << y;
      EXPECT_EQ(RgbAt(onion[0].picture, x, y), want) << x << "," << y;
    }
  }
  // Frame 0's own pixels are the same either way, and so is the backdrop away from the sprite.
  EXPECT_EQ(RgbAt(onion[0].picture, 11, 5), RgbAt(plain[0].picture, 11, 5));
  EXPECT_EQ(RgbAt(onion[0].picture, 50, 30), kBackdrop);
}

TEST_F(CliExportFormatsTest, UsageErrorsNameWhatIsWrong) {
  const struct {
    const char* arguments;
    const char* problem;
  } cases[] = {
      {"export run.tmb out.txt",
       "tamblin-cli export: OUT must end in .gif, .png, .apng or .webp, or be a folder\n"},
      {"export run.tmb out.Gif",
       "tamblin-cli export: OUT must end in .gif, .png, .apng or .webp, or be a folder\n"},
      {"export run.tmb out.gif --quality 50",
       "tamblin-cli export: --quality is an option of WebP files only\n"},
      {"export run.tmb seq/ --quality 50",
       "tamblin-cli export: --quality is an option of WebP files only\n"},
      {"export run.tmb out.webp --quality 101",
       "tamblin-cli export: --quality takes a number from 0 to 100\n"},
      {"export run.tmb out.webp --quality -1",
       "tamblin-cli export: --quality takes a number from 0 to 100\n"},
      {"export run.tmb out.webp --quality", "tamblin-cli export: --quality takes a number"},
      {"export run.tmb", "tamblin-cli export: a settings file and the file to write are needed\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RunCli(dir, c.arguments).exit_code, 2) << c.arguments;
    EXPECT_EQ(dir.Read("err.txt").rfind(c.problem, 0), 0u) << dir.Read("err.txt");
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()) ||
              std::filesystem::directory_iterator(dir.path())->path().filename() == "err.txt");
  // Every effort is lossless: the same pictures, in files of their own sizes.
  for (const char* quality : {"0", "100"}) {
    const CliRun run = RunCli(dir, "export '" + kSamples + "doubled.tmb' q" + quality +
                                       ".webp --ticks 3 --quality " + quality);
    ASSERT_EQ(run.exit_code, 0) << dir.Read("err.txt");
  }
  DecodedWebp low, high;
  std::string why;
  ASSERT_TRUE(ReadWebp(FileBytes(dir.File("q0.webp")), &low, &why)) << why;
  ASSERT_TRUE(ReadWebp(FileBytes(dir.File("q100.webp")), &high, &why)) << why;
  EXPECT_TRUE(low.shown == high.shown) << DescribeDifference(low.shown, high.shown);
}

// --watch writes every format again after a save, and what it writes itself, also a folder's
// pictures beside the settings and the sheet, never makes it write again.
TEST_F(CliExportFormatsTest, WatchWritesEveryFormatAgainAndIgnoresItsOwnFiles) {
  dir.Write("sheet.bmp", BmpBytes(FrameSheet(3, 5)));
  dir.Write("run.tmb",
            "[Filename]\nanim=sheet.bmp\nbackground=\n[Animation]\ntime=30\nstart_x=4\n"
            "start_y=2\naccelerator_x=2\nchange_position=1\nnew_pos_after=0\n[Window]\n"
            "width=30\nheight=20\n[Colors]\npalette=0\n");
  for (const std::string out : {"out.png", "out.webp", "./"}) {
    SCOPED_TRACE(out);
    std::filesystem::remove(dir.File("watch.txt"));
    WatchRun run(dir, {"export", "run.tmb", out, "--ticks", "4", "--watch"});
    const std::string wrote = "wrote " + out + " (4 frames)";
    ASSERT_EQ(run.Lines(1), std::vector<std::string>{wrote}) << dir.Read("watch-err.txt");
    const std::string first = out == "./" ? dir.Read("tick-0002.png") : dir.Read(out);
    // A sheet of fewer frames renamed over the old one.
    dir.Write("sheet.new", BmpBytes(FrameSheet(2, 5)));
    std::filesystem::rename(dir.File("sheet.new"), dir.File("sheet.bmp"));
    ASSERT_EQ(run.Lines(2), (std::vector<std::string>{wrote, wrote}));
    const std::string second = out == "./" ? dir.Read("tick-0002.png") : dir.Read(out);
    EXPECT_NE(second, first);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_EQ(run.Lines(2).size(), 2u);
    EXPECT_EQ(run.Stop(SIGTERM), 0);
    std::string why;
    if (out == "out.png") {
      ApngFile apng;
      EXPECT_TRUE(ReadApng(FileBytes(dir.File(out)), &apng, &why)) << why;
    } else if (out == "out.webp") {
      DecodedWebp webp;
      EXPECT_TRUE(ReadWebp(FileBytes(dir.File(out)), &webp, &why)) << why;
    } else {
      EXPECT_EQ(ReadSequence(dir.File(".")).size(), 4u);
    }
    dir.Write("sheet.bmp", BmpBytes(FrameSheet(3, 5)));
  }
}

}  // namespace
}  // namespace tamblin::test
