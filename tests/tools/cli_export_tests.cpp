#include <gif_lib.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/file_reader.h"
#include "common/picture_limits.h"
#include "picture/image.h"
#include "picture/png_reader.h"
#include "support/picture_files.h"
#include "support/test_sheet.h"
#include "support/recording_message_sink.h"
#include "support/scratch_dir.h"
#include "tools/cli_runner.h"
#include "tools/watch_run.h"

namespace tamblin::test {
namespace {

// Runs tamblin-cli in `dir` with the arguments, after the shell commands `setup` (which end
// with "; "); stdout captured, stderr into err.txt.
CliRun RunCli(const ScratchDir& dir, const std::string& arguments, const std::string& setup = "") {
  return RunShell("cd '" + dir.path().string() + "' && " + setup + "'" + kCli + "' " + arguments +
                  " 2> err.txt");
}

// A GIF read whole by giflib, closed when it goes out of scope (also when an ASSERT leaves
// the test early); null when the file is not a whole GIF.
struct GifCloser {
  void operator()(GifFileType* gif) const {
    int error = 0;
    DGifCloseFile(gif, &error);
  }
};
using SlurpedGif = std::unique_ptr<GifFileType, GifCloser>;

SlurpedGif ReadGif(const std::string& path) {
  int error = 0;
  SlurpedGif gif(DGifOpenFileName(path.c_str(), &error));
  if (gif != nullptr && DGifSlurp(gif.get()) != GIF_OK) gif.reset();
  return gif;
}

class CliExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(kCli)) GTEST_SKIP() << "tamblin-cli not built";
  }
  // A settings file playing the sheet with the given extra lines in [Animation] and [Window].
  void WriteSettings(const std::string& animation, const std::string& window) {
    dir.Write("run.tmb", "[Filename]\nanim=sheet.bmp\nbackground=\n[Animation]\n" + animation +
                             "\n[Window]\n" + window + "backcol=7\n[Colors]\npalette=0\n");
  }
  ScratchDir dir;
};

// The first picture is the first tick's, never the prepared area without the sprite, which
// would blink at every loop; the picture is the area's size, not its surface row's.
TEST_F(CliExportTest, ExportWritesOneGifPicturePerTickFromTheFirstTicksOn) {
  dir.Write("sheet.bmp", BmpBytes(FrameSheet(3, 5)));
  WriteSettings(
      "time=30\nstart_x=4\nstart_y=2\naccelerator_x=0\naccelerator_y=0\nchange_frame=1\n"
      "change_position=0\nnew_pos_after=0\nnew_frame_after=0\nfirstframe=0\nlastframe=0\n",
      "width=30\nheight=20\ndouble=1\n");
  const CliRun run = RunCli(dir, "export ./run.tmb out.gif --ticks 4");
  ASSERT_EQ(run.exit_code, 0) << dir.Read("err.txt");

  const SlurpedGif gif = ReadGif(dir.File("out.gif"));
  ASSERT_NE(gif, nullptr);
  EXPECT_EQ(gif->ImageCount, 4);  // four ticks
  EXPECT_EQ(gif->SWidth, 60);     // 30 doubled: the surface row's padding to 32 is not shown
  EXPECT_EQ(gif->SHeight, 40);
  const ColorMapObject* map =
      gif->SColorMap != nullptr ? gif->SColorMap : gif->SavedImages[0].ImageDesc.ColorMap;
  ASSERT_NE(map, nullptr);
  // Picture 0 shows sprite frame 0 at (4, 2), doubled, over the background colour.
  const GifByteType* first = gif->SavedImages[0].RasterBits;
  EXPECT_EQ(first[(2 * 2 + 1) * 60 + 2 * 3 + 1], 7);
  EXPECT_EQ(first[(2 * 2) * 60 + 2 * 4], 5);           // the key-swapped top-left pixel
  EXPECT_EQ(first[(2 * 2 + 1) * 60 + 2 * 5 + 1], 20);  // frame 0's interior
  EXPECT_EQ(gif->SavedImages[1].RasterBits[(2 * 3) * 60 + 2 * 5], 21);  // frame 1 next
  // The colour table is the surfaces' one: the sheet's, with the key at index 0.
  EXPECT_EQ(map->Colors[20].Red, TestColour(20).red);
  EXPECT_EQ(map->Colors[0].Blue, 5);
  GraphicsControlBlock control{};
  ASSERT_EQ(DGifSavedExtensionToGCB(gif.get(), 0, &control), GIF_OK);
  EXPECT_EQ(control.DelayTime, 3);
}

TEST_F(CliExportTest, ExportIsAtTheZoomTheSettingsGiveInExactBlocks) {
  dir.Write("sheet.bmp", BmpBytes(FrameSheet(3, 5)));
  WriteSettings(
      "time=30\nstart_x=4\nstart_y=2\naccelerator_x=0\naccelerator_y=0\nchange_frame=1\n"
      "change_position=0\nnew_pos_after=0\nnew_frame_after=0\nfirstframe=0\nlastframe=0\n",
      "width=30\nheight=20\ndouble=1\nzoom=3\nstatus=1\n");
  const CliRun run = RunCli(dir, "export ./run.tmb out.gif --ticks 1");
  ASSERT_EQ(run.exit_code, 0) << dir.Read("err.txt");
  const SlurpedGif gif = ReadGif(dir.File("out.gif"));
  ASSERT_NE(gif, nullptr);
  // 30 x 20 at 3x; the status strip is never part of an export.
  EXPECT_EQ(gif->SWidth, 90);
  EXPECT_EQ(gif->SHeight, 60);
  // Sprite frame 0 at (4, 2): area pixel (4, 2) (the key-swapped 5) and (5, 2) (the interior,
  // 20) are the blocks from (12, 6) and (15, 6), three by three.
  const GifByteType* drawn = gif->SavedImages[0].RasterBits;
  for (int y = 6; y < 9; ++y) {
    for (int x = 12; x < 18; ++x) {
      EXPECT_EQ(drawn[y * 90 + x], x < 15 ? 5 : 20) << x << "," << y;
    }
  }
}

// The onion skin is in an export only with --onion; the grid and the speed never are.
TEST_F(CliExportTest, ExportHasTheOnionSkinOnlyWithOnion) {
  TestPicture sheet = FrameSheet(3, 5);
  // Frame 0's right half is the key, transparent: what lies under it shows there.
  for (int y = 2; y < 8; ++y) {
    for (int x = 6; x < 10; ++x) sheet.At(x, y) = 5;
  }
  dir.Write("sheet.bmp", BmpBytes(sheet));
  WriteSettings(
      "time=30\nstart_x=4\nstart_y=2\naccelerator_x=0\naccelerator_y=0\nchange_frame=1\n"
      "change_position=0\nnew_pos_after=0\nnew_frame_after=0\nfirstframe=0\nlastframe=0\n",
      "width=30\nheight=20\nzoom=3\ngrid=1\nonion=1,1\n");
  ASSERT_EQ(RunCli(dir, "export ./run.tmb plain.gif --ticks 1").exit_code, 0)
      << dir.Read("err.txt");
  ASSERT_EQ(RunCli(dir, "export ./run.tmb onion.gif --ticks 1 --onion").exit_code, 0)
      << dir.Read("err.txt");
  const SlurpedGif plain = ReadGif(dir.File("plain.gif"));
  const SlurpedGif onion = ReadGif(dir.File("onion.gif"));
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(onion, nullptr);
  ASSERT_EQ(plain->SWidth, 90);
  const GifByteType* without = plain->SavedImages[0].RasterBits;
  const GifByteType* with = onion->SavedImages[0].RasterBits;
  // Area pixel (10, 3): in frame 0's transparent half, where frames 2 (before) and 1 (after)
  // are drawn. The grid lines of grid=1 would fall on (30, 9) and (31, 9) alike.
  for (int x : {30, 31}) {
    EXPECT_EQ(without[9 * 90 + x], 7) << x;
    EXPECT_NE(with[9 * 90 + x], 7) << x;
    EXPECT_EQ(with[9 * 90 + x], with[10 * 90 + 32]);
  }
  // Frame 0's own pixels are the same either way.
  EXPECT_EQ(with[(2 * 3 + 1) * 90 + 5 * 3], 20);
  EXPECT_EQ(without[(2 * 3 + 1) * 90 + 5 * 3], 20);
}

TEST_F(CliExportTest, ExportDefaultsToOneLoopAndShowsRangeWarnings) {
  dir.Write("sheet.bmp", BmpBytes(FrameSheet(3, 0)));
  WriteSettings(
      "time=5\nchange_frame=1\nchange_position=0\nnew_pos_after=0\nnew_frame_after=0\n"
      "firstframe=0\nlastframe=9\n",
      "width=40\nheight=20\ndouble=0\n");
  const CliRun run = RunCli(dir, "export ./run.tmb out.gif");
  ASSERT_EQ(run.exit_code, 0) << dir.Read("err.txt");
  const std::string err = dir.Read("err.txt");
  EXPECT_NE(err.find("ERROR: lastframe-num. to high, setting to lastframe"), std::string::npos);
  EXPECT_NE(err.find("Max frame-number 2"), std::string::npos);
  const SlurpedGif gif = ReadGif(dir.File("out.gif"));
  ASSERT_NE(gif, nullptr);
  EXPECT_EQ(gif->ImageCount, 3);
  GraphicsControlBlock control{};
  ASSERT_EQ(DGifSavedExtensionToGCB(gif.get(), 0, &control), GIF_OK);
  EXPECT_EQ(control.DelayTime, 2);  // at least 20 ms
}

// Without --ticks the GIF is one whole loop: the picture after its last is its first again,
// so a viewer that loops it shows no seam. The loop closes where frame, direction, position
// and the counters that matter are back where the first tick left them.
TEST_F(CliExportTest, ExportWithoutTicksLoopsWithoutASeam) {
  // Four frames, 8 x 6 each, on an area 40 wide (a multiple of 4: the wrap edge is seen).
  dir.Write("sheet.bmp", BmpBytes(FrameSheet(4, 5)));
  const std::string still = "accelerator_x=0\naccelerator_y=0\nchange_position=0\n";
  const struct {
    const char* name;
    std::string animation;
    int pictures;
    bool cut;  // the loop does not close within the cap, and a note says so
  } cases[] = {
      {"standard", still + "change_frame=1\nnew_pos_after=0\nreverse=0\n", 4, false},
      {"reverse", still + "change_frame=1\nnew_pos_after=0\nreverse=1\n", 4, false},
      {"ping-pong", still + "change_frame=1\nnew_pos_after=0\nreverse=2\n", 6, false},
      {"ping-pong over three", still + "change_frame=1\nnew_pos_after=0\nreverse=2\n"
                                       "firstframe=1\nlastframe=3\n", 4, false},
      {"one frame in ping-pong", still + "change_frame=1\nnew_pos_after=0\nreverse=2\n"
                                         "firstframe=2\nlastframe=2\n", 1, false},
      {"keypress mode", still + "change_frame=1\nnew_pos_after=0\nkey=1\n", 4, false},
      {"nothing changes", still + "change_frame=0\nnew_pos_after=0\n", 1, false},
      // A move after every 3 frames by nothing: its counter decides nothing.
      {"moves by nothing", still + "change_frame=1\nnew_pos_after=3\n", 4, false},
      // A new frame after every 2 moves of nothing: 2 ticks a frame.
      {"new frame after 2 moves", "accelerator_x=0\naccelerator_y=0\nchange_position=1\n"
                                  "change_frame=0\nnew_pos_after=0\nnew_frame_after=2\n",
       8, false},
      // x runs 8, 16, 24, 32, 40, 48 (past 40: -8), 0 and is back after 7 moves; with 4
      // frames the loop is 28 ticks.
      {"motion that comes back", "accelerator_x=8\naccelerator_y=0\nchange_position=1\n"
                                 "change_frame=1\nnew_pos_after=0\n",
       28, false},
      // Steps of 7 never bring x back to 7: cut at the cap of 500, after whole rounds of the
      // three frames (498).
      {"motion that never comes back", "accelerator_x=7\naccelerator_y=0\nchange_position=1\n"
                                       "change_frame=1\nnew_pos_after=0\nlastframe=2\n",
       498, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteSettings("time=30\nstart_x=0\nstart_y=4\n" + c.animation,
                  "width=40\nheight=20\n");
    ASSERT_EQ(RunCli(dir, "export ./run.tmb loop.gif").exit_code, 0) << dir.Read("err.txt");
    const std::string err = dir.Read("err.txt");
    EXPECT_EQ(err.find("note: frame and position do not come back") != std::string::npos, c.cut)
        << err;
    const SlurpedGif loop = ReadGif(dir.File("loop.gif"));
    ASSERT_NE(loop, nullptr);
    ASSERT_EQ(loop->ImageCount, c.pictures);
    if (c.cut) continue;
    // One tick more begins the loop again.
    ASSERT_EQ(RunCli(dir, "export ./run.tmb more.gif --ticks " + std::to_string(c.pictures + 1))
                  .exit_code,
              0);
    const SlurpedGif more = ReadGif(dir.File("more.gif"));
    ASSERT_NE(more, nullptr);
    ASSERT_EQ(more->ImageCount, c.pictures + 1);
    const std::size_t bytes = std::size_t{40} * 20;
    EXPECT_TRUE(std::equal(more->SavedImages[0].RasterBits,
                           more->SavedImages[0].RasterBits + bytes,
                           more->SavedImages[c.pictures].RasterBits));
  }
}

TEST_F(CliExportTest, ExportRefusesBadInput) {
  dir.Write("sheet.bmp", BmpBytes(TestPicture(16, 16, 3)));  // no frames
  WriteSettings("time=5\n", "width=40\nheight=20\n");
  EXPECT_EQ(RunCli(dir, "export ./run.tmb out.gif").exit_code, 1);
  EXPECT_NE(dir.Read("err.txt").find("No animation-frames on picture!"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir.File("out.gif")));
  WriteSettings("time=5\n", "width=66176\nheight=20\n");
  EXPECT_EQ(RunCli(dir, "export ./run.tmb out.gif").exit_code, 1);
  EXPECT_EQ(dir.Read("err.txt"), "ERROR: 'Width' is 66176; it must be 1 to 32764\n");
  EXPECT_EQ(RunCli(dir, "export ./missing.tmb out.gif").exit_code, 1);
  std::filesystem::create_directory(dir.File("folder.tmb"));
  EXPECT_EQ(RunCli(dir, "export ./folder.tmb out.gif").exit_code, 1);
  EXPECT_EQ(dir.Read("err.txt"),
            "tamblin-cli export: cannot read settings file './folder.tmb': not a regular file\n");
  // The system's reason when the GIF cannot be made.
  dir.Write("sheet.bmp", BmpBytes(FrameSheet(3, 5)));
  WriteSettings("time=5\n", "width=30\nheight=20\n");
  EXPECT_EQ(RunCli(dir, "export ./run.tmb nowhere/out.gif").exit_code, 1);
  EXPECT_EQ(dir.Read("err.txt"),
            "tamblin-cli export: nowhere/out.gif: cannot create the GIF file: No such file or "
            "directory\n");
  EXPECT_EQ(RunCli(dir, "export ./run.tmb").exit_code, 2);
  EXPECT_EQ(RunCli(dir, "export ./run.tmb out.gif --ticks x").exit_code, 2);
  EXPECT_EQ(RunCli(dir, "export ./run.tmb out.gif --ticks 0").exit_code, 2);
  EXPECT_EQ(RunCli(dir, "export --help").exit_code, 0);
}

// The GIF is for others to see: it gets 0666 less the umask like every file we write, keeps the
// mode of a GIF it replaces, and appears only whole.
TEST_F(CliExportTest, ExportWritesTheGifWithTheUsualModeAndOnlyWhole) {
  dir.Write("sheet.bmp", BmpBytes(FrameSheet(3, 5)));
  WriteSettings("time=30\n", "width=200\nheight=200\n");
  const auto mode = [&](const char* name) {
    return std::filesystem::status(dir.File(name)).permissions() & std::filesystem::perms::all;
  };
  using std::filesystem::perms;
  ASSERT_EQ(RunCli(dir, "export ./run.tmb new.gif --ticks 1", "umask 022; ").exit_code, 0)
      << dir.Read("err.txt");
  EXPECT_EQ(mode("new.gif"),
            perms::owner_read | perms::owner_write | perms::group_read | perms::others_read);
  ASSERT_EQ(RunCli(dir, "export ./run.tmb new.gif --ticks 1", "umask 077; ").exit_code, 0);
  EXPECT_EQ(mode("new.gif"),
            perms::owner_read | perms::owner_write | perms::group_read | perms::others_read);

  // A write that fails half-way (the file size limit, with its signal ignored) leaves the old
  // GIF as it was and no temporary file beside it.
  dir.Write("old.gif", std::string("an older GIF"));
  const CliRun failed =
      RunCli(dir, "export ./run.tmb old.gif --ticks 20", "trap '' XFSZ; ulimit -f 2; ");
  EXPECT_EQ(failed.exit_code, 1);
  EXPECT_NE(dir.Read("err.txt").find("tamblin-cli export: old.gif: cannot write"),
            std::string::npos)
      << dir.Read("err.txt");
  EXPECT_EQ(dir.Read("old.gif"), "an older GIF");
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names,
            (std::vector<std::string>{"err.txt", "new.gif", "old.gif", "run.tmb", "sheet.bmp"}));
}

// Whether the file is a whole GIF of `frames` pictures.
bool WholeGif(const std::string& path, int frames) {
  const SlurpedGif gif = ReadGif(path);
  return gif != nullptr && gif->ImageCount == frames;
}

TEST_F(CliExportTest, WatchWritesAgainAfterEverySaveAndEndsWholeOnASignal) {
  const std::string good = BmpBytes(FrameSheet(3, 5));
  dir.Write("sheet.bmp", good);
  WriteSettings("time=30\n", "width=30\nheight=20\n");
  WatchRun run(dir, {"export", "run.tmb", "out.gif", "--ticks", "4", "--watch"});
  const std::string wrote = "wrote out.gif (4 frames)";
  ASSERT_EQ(run.Lines(1), std::vector<std::string>{wrote}) << dir.Read("watch-err.txt");
  ASSERT_TRUE(WholeGif(dir.File("out.gif"), 4));
  const std::string first_gif = dir.Read("out.gif");

  // A new sheet renamed over the old one, then a half-written save in place, then the mend.
  dir.Write("sheet.new", BmpBytes(FrameSheet(2, 5)));
  std::filesystem::rename(dir.File("sheet.new"), dir.File("sheet.bmp"));
  ASSERT_EQ(run.Lines(2).size(), 2u);
  dir.Write("sheet.bmp", good.substr(0, 200));
  const std::vector<std::string> broken = run.Lines(3);
  ASSERT_EQ(broken.size(), 3u);
  EXPECT_EQ(broken[2].rfind("not written: sheet.bmp: ", 0), 0u) << broken[2];
  EXPECT_TRUE(WholeGif(dir.File("out.gif"), 4));  // the last good GIF stays
  dir.Write("sheet.bmp", good);
  ASSERT_EQ(run.Lines(4).size(), 4u);
  EXPECT_EQ(dir.Read("out.gif"), first_gif);

  // The settings file counts too; its own output and other files do not.
  WriteSettings("time=70\n", "width=30\nheight=20\n");
  ASSERT_EQ(run.Lines(5).size(), 5u);
  dir.Write("notes.txt", "x");
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  EXPECT_EQ(run.Lines(5), (std::vector<std::string>{wrote, wrote, broken[2], wrote, wrote}));

  EXPECT_EQ(run.Stop(SIGTERM), 0);
  EXPECT_TRUE(WholeGif(dir.File("out.gif"), 4));
  EXPECT_NE(dir.Read("out.gif"), first_gif);  // slower ticks
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos);
  }
}

TEST_F(CliExportTest, WatchKeepsWatchingWhenTheFirstRenderFailsAndEndsOnCtrlC) {
  WriteSettings("time=30\n", "width=30\nheight=20\n");  // the sheet is not there yet
  WatchRun run(dir, {"export", "run.tmb", "out.gif", "--ticks", "2", "--watch"});
  ASSERT_EQ(run.Lines(1), std::vector<std::string>{"not written: sheet.bmp: Could not open file."})
      << dir.Read("watch-err.txt");
  dir.Write("sheet.bmp", BmpBytes(FrameSheet(3, 5)));
  EXPECT_EQ(run.Lines(2).back(), "wrote out.gif (2 frames)");
  EXPECT_EQ(run.Stop(SIGINT), 0);
  EXPECT_TRUE(WholeGif(dir.File("out.gif"), 2));
}

// A sheet that is a FIFO or a device is no picture: the render says so at once and the watch
// goes on until a picture takes its place.
TEST_F(CliExportTest, WatchSaysWhyASheetThatIsNoFileIsNotWrittenAndWatchesOn) {
  WriteSettings("time=30\n", "width=30\nheight=20\n");
  ASSERT_EQ(::mkfifo(dir.File("sheet.bmp").c_str(), 0600), 0);
  WatchRun run(dir, {"export", "run.tmb", "out.gif", "--ticks", "2", "--watch"});
  const std::string refused = "not written: sheet.bmp: Could not open file: not a regular file.";
  ASSERT_EQ(run.Lines(1), std::vector<std::string>{refused}) << dir.Read("watch-err.txt");
  std::filesystem::remove(dir.File("sheet.bmp"));
  dir.Write("sheet.bmp", BmpBytes(FrameSheet(3, 5)));
  ASSERT_EQ(run.Lines(2).back(), "wrote out.gif (2 frames)");
  std::filesystem::remove(dir.File("sheet.bmp"));
  std::filesystem::create_symlink("/dev/zero", dir.File("sheet.bmp"));
  EXPECT_EQ(run.Lines(3).back(), refused);
  EXPECT_EQ(run.Stop(SIGINT), 0);
  EXPECT_TRUE(WholeGif(dir.File("out.gif"), 2));
}

TEST_F(CliExportTest, FramesReportsTheCutAndWritesTopRowFirst) {
  dir.Write("sheet.bmp", BmpBytes(FrameSheet(3, 5)));
  std::string first_png;
  for (const char* order : {"top-down", "bottom-up"}) {
    SCOPED_TRACE(order);
    const CliRun run =
        RunCli(dir, std::string("frames sheet.bmp --json --policy 0 --orientation ") + order +
                        " --out frames");
    ASSERT_EQ(run.exit_code, 0) << dir.Read("err.txt");
    EXPECT_EQ(run.out,
              "{\"frames\": 3, \"width\": 8, \"height\": 6, \"key_index\": 5, \"packed\": true, "
              "\"kept_plain_too_wide\": false, \"durations\": [null, null, null], \"tags\": []}\n");
    EXPECT_TRUE(std::filesystem::exists(dir.File("frames/frame-000.png")));
    EXPECT_TRUE(std::filesystem::exists(dir.File("frames/frame-002.png")));
    EXPECT_FALSE(std::filesystem::exists(dir.File("frames/frame-003.png")));
    // The pictures do not depend on the row order the frames were cut in.
    const std::string written = dir.Read("frames/frame-001.png");
    EXPECT_FALSE(written.empty());
    if (!first_png.empty()) {
      EXPECT_EQ(written, first_png);
    }
    first_png = written;
  }
  const CliRun plain = RunCli(dir, "frames sheet.bmp --plain --policy 0");
  ASSERT_EQ(plain.exit_code, 0) << dir.Read("err.txt");
  EXPECT_NE(plain.out.find("frames: 3"), std::string::npos);
  EXPECT_EQ(RunCli(dir, "frames missing.bmp").exit_code, 1);
  EXPECT_EQ(RunCli(dir, "frames sheet.bmp --policy 9").exit_code, 2);
  EXPECT_EQ(RunCli(dir, "frames").exit_code, 2);
}

// Each written frame has the colours the player shows it in, whatever the colour policy: the
// frame as the export of the same sheet draws it (under policies 2 and 3 its indices are the
// halftone palette's, not the sheet's).
TEST_F(CliExportTest, FramesAreWrittenInTheColoursTheyAreShownIn) {
  const std::string sheet = std::string(TAMBLIN_SOURCE_DIR) + "/samples/walk_grid.json";
  for (const int policy : {0, 1, 2, 3}) {
    SCOPED_TRACE(policy);
    const std::string number = std::to_string(policy);
    ASSERT_EQ(RunCli(dir, "frames '" + sheet + "' --policy " + number + " --out f" + number)
                  .exit_code,
              0)
        << dir.Read("err.txt");
    dir.Write("run.tmb", "[Filename]\nanim=" + sheet +
                             "\nbackground=\n[Animation]\nstart_x=0\nstart_y=0\n"
                             "accelerator_x=0\nchange_position=0\nnew_pos_after=0\n"
                             "[Window]\nwidth=64\nheight=128\n[Colors]\npalette=" + number +
                             "\n");
    ASSERT_EQ(RunCli(dir, "export ./run.tmb shown.gif --ticks 1").exit_code, 0)
        << dir.Read("err.txt");
    const SlurpedGif gif = ReadGif(dir.File("shown.gif"));
    ASSERT_NE(gif, nullptr);
    ASSERT_EQ(gif->SWidth, 64);
    const ColorMapObject* map = gif->SColorMap;
    ASSERT_NE(map, nullptr);

    test::RecordingMessageSink quiet;
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(common::ReadWholeFile(dir.File("f" + number + "/frame-000.png").c_str(),
                                      common::kMaxPictureFileBytes, &bytes));
    std::unique_ptr<picture::Image, void (*)(picture::Image*)> frame(
        picture::ReadPngBytes(bytes.data(), bytes.size(), nullptr), picture::ImageFree);
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->kind, picture::ImageKind::Indexed);
    ASSERT_EQ(frame->width, 64u);
    ASSERT_EQ(frame->height, 128u);
    int drawn = 0;
    int differ = 0;
    for (std::size_t i = 0; i < std::size_t{64} * 128; ++i) {
      const std::uint8_t index = frame->data[i];
      if (frame->alpha != nullptr && frame->alpha[index] == 0) continue;
      ++drawn;
      const GifColorType shown = map->Colors[gif->SavedImages[0].RasterBits[i]];
      if (frame->colormap.red[index] >> 8 != shown.Red ||
          frame->colormap.green[index] >> 8 != shown.Green ||
          frame->colormap.blue[index] >> 8 != shown.Blue) {
        ++differ;
      }
    }
    EXPECT_GT(drawn, 1000);
    EXPECT_EQ(differ, 0) << "of " << drawn << " drawn pixels";
  }
}

// A 4 x 1 grid of 3 x 2 cells (key colour 7, cell f filled with 10 + f), and a description of
// the same sheet with durations and two tags.
class CliSheetTest : public CliExportTest {
 protected:
  void SetUp() override {
    CliExportTest::SetUp();
    TestPicture sheet(12, 2, 7);
    for (int x = 0; x < 12; ++x) sheet.At(x, 0) = sheet.At(x, 1) = 10 + x / 3;
    sheet.At(11, 1) = 7;
    dir.Write("sheet.bmp", BmpBytes(sheet));
    std::string frames;
    const int durations[] = {100, 40, 33, 20};
    for (int f = 0; f < 4; ++f) {
      frames += (f ? ", " : "") + std::string("\"f") + std::to_string(f) +
                "\": {\"frame\": {\"x\": " + std::to_string(3 * f) +
                ", \"y\": 0, \"w\": 3, \"h\": 2}, \"duration\": " + std::to_string(durations[f]) +
                "}";
    }
    dir.Write("sheet.json", "{\"frames\": {" + frames +
                                "}, \"meta\": {\"image\": \"sheet.bmp\", \"frameTags\": ["
                                "{\"name\": \"idle\", \"from\": 0, \"to\": 1},"
                                "{\"name\": \"run \\\"fast\\\"\", \"from\": 1, \"to\": 3, "
                                "\"direction\": \"pingpong_reverse\"}]}}");
  }
};

TEST_F(CliSheetTest, FramesCutsGridsAndDescriptionsAndReportsDurationsAndTags) {
  const CliRun grid = RunCli(dir, "frames sheet.bmp --policy 0 --grid 3x2 --count 3");
  ASSERT_EQ(grid.exit_code, 0) << dir.Read("err.txt");
  EXPECT_EQ(grid.out,
            "frames: 3\nframe size: 3 x 2\nkey index: 7\npacked: yes\ndurations (ms): - - -\n"
            "tags: none\n");

  const CliRun json = RunCli(dir, "frames sheet.json --policy 0 --json");
  ASSERT_EQ(json.exit_code, 0) << dir.Read("err.txt");
  EXPECT_EQ(json.out,
            "{\"frames\": 4, \"width\": 3, \"height\": 2, \"key_index\": 7, \"packed\": true, "
            "\"kept_plain_too_wide\": false, \"durations\": [100, 40, 33, 20], \"tags\": ["
            "{\"name\": \"idle\", \"from\": 0, \"to\": 1, \"direction\": \"forward\"}, "
            "{\"name\": \"run \\\"fast\\\"\", \"from\": 1, \"to\": 3, \"direction\": "
            "\"pingpong_reverse\"}]}\n");

  // With a tag only its frames count and are written, under their numbers on the sheet.
  const CliRun tag = RunCli(dir, "frames sheet.json --policy 0 --tag idle --out tagged");
  ASSERT_EQ(tag.exit_code, 0) << dir.Read("err.txt");
  EXPECT_EQ(tag.out,
            "frames: 2\nframe size: 3 x 2\nkey index: 7\npacked: yes\ndurations (ms): 100 40\n"
            "tags:\n  idle: 0 to 1, forward\n  run \"fast\": 1 to 3, pingpong_reverse\n");
  EXPECT_TRUE(std::filesystem::exists(dir.File("tagged/frame-001.png")));
  EXPECT_FALSE(std::filesystem::exists(dir.File("tagged/frame-002.png")));

  const CliRun missing = RunCli(dir, "frames sheet.json --tag walk");
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_NE(dir.Read("err.txt").find("has no tag \"walk\"; its tags: idle, run \"fast\""),
            std::string::npos);
  const struct {
    const char* arguments;
    const char* problem;
  } usage[] = {
      {"frames sheet.bmp --grid 0x2", "--grid takes WxH, each 1 to 2048"},
      {"frames sheet.bmp --grid 3", "--grid takes WxH, each 1 to 2048"},
      {"frames sheet.bmp --grid 2049x1", "--grid takes WxH, each 1 to 2048"},
      {"frames sheet.bmp --margin 2", "--margin, --spacing and --count need --grid"},
      {"frames sheet.bmp --grid 3x2 --count -1", "--count takes a number, 0 or more"},
      {"frames sheet.bmp --tag", "--tag needs a tag name"},
  };
  for (const auto& u : usage) {
    EXPECT_EQ(RunCli(dir, u.arguments).exit_code, 2) << u.arguments;
    EXPECT_NE(dir.Read("err.txt").find(u.problem), std::string::npos) << u.arguments;
  }
}

// A packer's form: durations with a fraction, tags from "animations", and a note on stderr
// for the animation that is no run of frames.
TEST_F(CliSheetTest, FramesReadsAPackersAnimationsAndPrintsTheNoteOnTheRest) {
  std::string frames;
  for (int f = 0; f < 4; ++f) {
    frames += (f ? ", " : "") + std::string("\"f") + std::to_string(f) +
              ".png\": {\"frame\": {\"x\": " + std::to_string(3 * f) +
              ", \"y\": 0, \"w\": 3, \"h\": 2}, \"duration\": 100.0}";
  }
  dir.Write("packed.json", "{\"frames\": {" + frames +
                               "}, \"animations\": {\"walk\": [\"f1.png\", \"f2.png\"], "
                               "\"jump\": [\"f3.png\", \"f0.png\"]}, "
                               "\"meta\": {\"image\": \"sheet.bmp\"}}");
  const CliRun run = RunCli(dir, "frames packed.json --policy 0");
  ASSERT_EQ(run.exit_code, 0) << dir.Read("err.txt");
  EXPECT_EQ(run.out,
            "frames: 4\nframe size: 3 x 2\nkey index: 7\npacked: yes\n"
            "durations (ms): 100 100 100 100\ntags:\n  walk: 1 to 2, forward\n");
  EXPECT_EQ(dir.Read("err.txt"),
            "Message: packed.json: animation \"jump\" is no run of consecutive frames and gives "
            "no tag\n");
}

TEST_F(CliSheetTest, FramesTooWideForThePackedFormAreKeptPlainAndSaySo) {
  TestPicture wide(600, 4, 7);
  for (int x = 0; x < 600; ++x) wide.At(x, 1) = 9;
  dir.Write("wide.bmp", BmpBytes(wide));
  const CliRun run = RunCli(dir, "frames wide.bmp --policy 0 --grid 300x4");
  ASSERT_EQ(run.exit_code, 0) << dir.Read("err.txt");
  EXPECT_NE(run.out.find("frames: 2\nframe size: 300 x 4\nkey index: 7\n"
                         "packed: no (frames wider than 255 pixels are kept plain)\n"),
            std::string::npos)
      << run.out;
  const CliRun plain = RunCli(dir, "frames wide.bmp --policy 0 --grid 300x4 --plain --json");
  EXPECT_NE(plain.out.find("\"packed\": false, \"kept_plain_too_wide\": false"), std::string::npos);
}

// Each picture's delay in hundredths of a second, in order; empty when the file is no whole GIF.
std::vector<int> Delays(const std::string& path) {
  const SlurpedGif gif = ReadGif(path);
  std::vector<int> delays;
  for (int i = 0; gif != nullptr && i < gif->ImageCount; ++i) {
    GraphicsControlBlock control{};
    delays.push_back(DGifSavedExtensionToGCB(gif.get(), i, &control) == GIF_OK ? control.DelayTime
                                                                              : -1);
  }
  return delays;
}

// Every GIF frame shows for its tick's wait: the frames' own durations, rounded to the nearest
// 10 ms, never below 20 ms; with durations=0, the tick time.
TEST_F(CliSheetTest, ExportHonoursTheFramesSectionAndItsDurations) {
  const struct {
    const char* frames;
    std::vector<int> delays;  // hundredths
  } cases[] = {
      {"[Frames]\ntag=\ndurations=1\n", {10, 4, 3, 2, 10}},
      {"[Frames]\ntag=run \"fast\"\n", {2, 3, 4, 3, 2}},
      {"[Frames]\ndurations=0\n", {3, 3, 3, 3, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.frames);
    dir.Write("run.tmb",
              std::string("[Filename]\nanim=sheet.json\nbackground=\n[Animation]\ntime=25\n"
                          "change_frame=1\nchange_position=0\nnew_pos_after=0\n[Window]\n"
                          "width=20\nheight=10\n[Colors]\npalette=0\n") +
                  c.frames);
    const CliRun run = RunCli(dir, "export ./run.tmb out.gif --ticks 5");
    ASSERT_EQ(run.exit_code, 0) << dir.Read("err.txt");
    EXPECT_EQ(Delays(dir.File("out.gif")), c.delays);
  }
}

// A tag's loop is its own cycle in its direction, with each frame's own duration.
TEST_F(CliSheetTest, ExportOfATagLoopsOverItsOwnCycle) {
  std::string frames;
  const int durations[] = {100, 40, 30, 20};
  for (int f = 0; f < 4; ++f) {
    frames += (f ? ", " : "") + std::string("{\"filename\": \"f") + std::to_string(f) +
              "\", \"frame\": {\"x\": " + std::to_string(3 * f) +
              ", \"y\": 0, \"w\": 3, \"h\": 2}, \"duration\": " + std::to_string(durations[f]) +
              "}";
  }
  std::string tags;
  for (const char* direction : {"forward", "reverse", "pingpong", "pingpong_reverse"}) {
    tags += (tags.empty() ? "" : ", ") + std::string("{\"name\": \"") + direction +
            "\", \"from\": 1, \"to\": 3, \"direction\": \"" + direction + "\"}";
  }
  dir.Write("tags.json", "{\"frames\": [" + frames + "], \"meta\": {\"image\": \"sheet.bmp\", "
                         "\"frameTags\": [" + tags + "]}}");
  const struct {
    const char* tag;
    std::vector<int> delays;  // hundredths: frames 1, 2, 3 show 4, 3 and 2
  } cases[] = {
      {"forward", {4, 3, 2}},
      {"reverse", {2, 3, 4}},
      {"pingpong", {4, 3, 2, 3}},
      {"pingpong_reverse", {2, 3, 4, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tag);
    dir.Write("run.tmb",
              std::string("[Filename]\nanim=tags.json\nbackground=\n[Animation]\ntime=25\n"
                          "change_frame=1\nchange_position=0\nnew_pos_after=0\n"
                          "accelerator_x=0\n[Window]\nwidth=20\nheight=10\n[Colors]\n"
                          "palette=0\n[Frames]\ntag=") +
                  c.tag + "\n");
    ASSERT_EQ(RunCli(dir, "export ./run.tmb out.gif").exit_code, 0) << dir.Read("err.txt");
    EXPECT_EQ(Delays(dir.File("out.gif")), c.delays);
  }
}

}  // namespace
}  // namespace tamblin::test
