#include <gif_lib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "playback/bmp_file.h"
#include "support/scratch_dir.h"

namespace tamblin::test {
namespace {

const std::string kCli = TAMBLIN_BINARY_DIR "/tools/tamblin_cli/tamblin-cli";

struct CliRun {
  int code;
  std::string out;
};

// Runs tamblin-cli in `dir` with the arguments, after the shell commands `setup` (which end
// with "; "); stdout captured, stderr into err.txt.
CliRun RunCli(const ScratchDir& dir, const std::string& arguments, const std::string& setup = "") {
  const std::string command = "cd '" + dir.path().string() + "' && " + setup + "'" + kCli + "' " +
                              arguments + " 2> err.txt";
  CliRun run{-1, {}};
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[4096];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, got);
  const int status = pclose(pipe);
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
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

TEST_F(CliExportTest, ExportWritesOneGifFramePerTickOverThePreparedArea) {
  dir.Write("sheet.bmp", BmpBytes(FrameSheet(3, 5)));
  WriteSettings(
      "time=30\nstart_x=4\nstart_y=2\naccelerator_x=0\naccelerator_y=0\nchange_frame=1\n"
      "change_position=0\nnew_pos_after=0\nnew_frame_after=0\nfirstframe=0\nlastframe=0\n",
      "width=30\nheight=20\ndouble=1\n");
  const CliRun run = RunCli(dir, "export ./run.tmb out.gif --ticks 4");
  ASSERT_EQ(run.code, 0) << dir.Read("err.txt");

  int error = 0;
  GifFileType* gif = DGifOpenFileName(dir.File("out.gif").c_str(), &error);
  ASSERT_NE(gif, nullptr);
  ASSERT_EQ(DGifSlurp(gif), GIF_OK);
  EXPECT_EQ(gif->ImageCount, 5);  // the prepared area and four ticks
  EXPECT_EQ(gif->SWidth, 64);     // 30 rounded to 32, doubled
  EXPECT_EQ(gif->SHeight, 40);
  const ColorMapObject* map =
      gif->SColorMap != nullptr ? gif->SColorMap : gif->SavedImages[0].ImageDesc.ColorMap;
  ASSERT_NE(map, nullptr);
  // Frame 0 is the background colour; frame 1 shows sprite frame 0 at (4, 2), doubled.
  const GifByteType* first = gif->SavedImages[0].RasterBits;
  const GifByteType* second = gif->SavedImages[1].RasterBits;
  EXPECT_EQ(first[(2 * 2 + 1) * 64 + 2 * 4 + 3], 7);
  EXPECT_EQ(second[(2 * 2) * 64 + 2 * 4], 5);           // the key-swapped top-left pixel
  EXPECT_EQ(second[(2 * 2 + 1) * 64 + 2 * 5 + 1], 20);  // frame 0's interior
  EXPECT_EQ(gif->SavedImages[2].RasterBits[(2 * 3) * 64 + 2 * 5], 21);  // frame 1 next
  // The colour table is the surfaces' one: the sheet's, with the key at index 0.
  EXPECT_EQ(map->Colors[20].Red, 255 - 20);
  EXPECT_EQ(map->Colors[0].Blue, 5);
  GraphicsControlBlock control{};
  ASSERT_EQ(DGifSavedExtensionToGCB(gif, 1, &control), GIF_OK);
  EXPECT_EQ(control.DelayTime, 3);
  DGifCloseFile(gif, &error);
}

TEST_F(CliExportTest, ExportDefaultsToTwoPassesAndShowsRangeWarnings) {
  dir.Write("sheet.bmp", BmpBytes(FrameSheet(3, 0)));
  WriteSettings(
      "time=5\nchange_frame=1\nchange_position=0\nnew_pos_after=0\nnew_frame_after=0\n"
      "firstframe=0\nlastframe=9\n",
      "width=40\nheight=20\ndouble=0\n");
  const CliRun run = RunCli(dir, "export ./run.tmb out.gif");
  ASSERT_EQ(run.code, 0) << dir.Read("err.txt");
  const std::string err = dir.Read("err.txt");
  EXPECT_NE(err.find("ERROR: lastframe-num. to high, setting to lastframe"), std::string::npos);
  EXPECT_NE(err.find("Max frame-number 2"), std::string::npos);
  int error = 0;
  GifFileType* gif = DGifOpenFileName(dir.File("out.gif").c_str(), &error);
  ASSERT_NE(gif, nullptr);
  ASSERT_EQ(DGifSlurp(gif), GIF_OK);
  EXPECT_EQ(gif->ImageCount, 1 + 2 * 3);
  GraphicsControlBlock control{};
  ASSERT_EQ(DGifSavedExtensionToGCB(gif, 0, &control), GIF_OK);
  EXPECT_EQ(control.DelayTime, 2);  // at least 20 ms
  DGifCloseFile(gif, &error);
}

TEST_F(CliExportTest, ExportRefusesBadInput) {
  dir.Write("sheet.bmp", BmpBytes(TestPicture(16, 16, 3)));  // no frames
  WriteSettings("time=5\n", "width=40\nheight=20\n");
  EXPECT_EQ(RunCli(dir, "export ./run.tmb out.gif").code, 1);
  EXPECT_NE(dir.Read("err.txt").find("No animation-frames on picture!"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir.File("out.gif")));
  EXPECT_EQ(RunCli(dir, "export ./missing.tmb out.gif").code, 1);
  EXPECT_EQ(RunCli(dir, "export ./run.tmb").code, 2);
  EXPECT_EQ(RunCli(dir, "export ./run.tmb out.gif --ticks x").code, 2);
  EXPECT_EQ(RunCli(dir, "export --help").code, 0);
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
  ASSERT_EQ(RunCli(dir, "export ./run.tmb new.gif --ticks 1", "umask 022; ").code, 0)
      << dir.Read("err.txt");
  EXPECT_EQ(mode("new.gif"), perms::owner_read | perms::owner_write | perms::group_read |
                                 perms::others_read);
  ASSERT_EQ(RunCli(dir, "export ./run.tmb new.gif --ticks 1", "umask 077; ").code, 0);
  EXPECT_EQ(mode("new.gif"), perms::owner_read | perms::owner_write | perms::group_read |
                                 perms::others_read);

  // A write that fails half-way (the file size limit, with its signal ignored) leaves the old
  // GIF as it was and no temporary file beside it.
  dir.Write("old.gif", std::string("an older GIF"));
  const CliRun failed =
      RunCli(dir, "export ./run.tmb old.gif --ticks 20", "trap '' XFSZ; ulimit -f 2; ");
  EXPECT_EQ(failed.code, 1);
  EXPECT_NE(dir.Read("err.txt").find("tamblin-cli export: old.gif: cannot write"),
            std::string::npos)
      << dir.Read("err.txt");
  EXPECT_EQ(dir.Read("old.gif"), "an older GIF");
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"err.txt", "new.gif", "old.gif", "run.tmb",
                                             "sheet.bmp"}));
}

TEST_F(CliExportTest, FramesReportsTheCutAndWritesTopRowFirst) {
  dir.Write("sheet.bmp", BmpBytes(FrameSheet(3, 5)));
  std::string first_png;
  for (const char* order : {"top-down", "bottom-up"}) {
    SCOPED_TRACE(order);
    const CliRun run =
        RunCli(dir, std::string("frames sheet.bmp --json --policy 0 --orientation ") + order +
                        " --out frames");
    ASSERT_EQ(run.code, 0) << dir.Read("err.txt");
    EXPECT_EQ(run.out,
              "{\"frames\": 3, \"width\": 8, \"height\": 6, \"key_index\": 5, \"packed\": true}\n");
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
  ASSERT_EQ(plain.code, 0) << dir.Read("err.txt");
  EXPECT_NE(plain.out.find("frames: 3"), std::string::npos);
  EXPECT_EQ(RunCli(dir, "frames missing.bmp").code, 1);
  EXPECT_EQ(RunCli(dir, "frames sheet.bmp --policy 9").code, 2);
  EXPECT_EQ(RunCli(dir, "frames").code, 2);
}

}  // namespace
}  // namespace tamblin::test
