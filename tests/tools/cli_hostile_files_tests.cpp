// Every tamblin-cli command given files that are not what their names say: a link to a device,
// a FIFO, a folder and a file beyond its kind's size limit, as picture, sheet description and
// settings file. Each is refused at once with its reason. `timeout` turns a command that would
// wait on a FIFO for ever into a failure.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "common/picture_limits.h"
#include "settings/settings_file.h"
#include "sheet/sheet_description.h"
#include "support/hostile_files.h"
#include "support/picture_files.h"
#include "support/scratch_dir.h"
#include "support/test_sheet.h"
#include "tools/cli_runner.h"

namespace tamblin::test {
namespace {

// Runs the command-line program in a scratch folder on files that cannot be read as what their
// names say, and compares its exit code and whole standard error with the expected text. Each test
// has MakeHostileFiles make the files for one name and size limit, then builds the message from
// the reason that comes with each file. Errors reads what the latest Run left behind, so it must
// follow the Run it judges. GoogleTest makes a new fixture for each test, so no scratch folder is
// shared between tests.
class CliHostileFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(kCli)) GTEST_SKIP() << "tamblin-cli not built";
  }
  // The exit code; standard error in err.txt.
  int Run(const std::string& arguments) {
    // The arguments are not quoted, so the shell splits them into words: a file name with a space
    // would arrive as two. The redirection empties err.txt on each run, so messages from an
    // earlier command cannot satisfy a later check. When the time runs out, `timeout` exits with
    // 124, which fails the tests' check for 1.
    return RunShell("cd '" + dir.path().string() + "' && timeout 60 '" + kCli + "' " + arguments +
                    " 2> err.txt")
        .exit_code;
  }
  std::string Errors() const { return dir.Read("err.txt"); }
  ScratchDir dir;
};

TEST_F(CliHostileFilesTest, PictureCommandsRefuseWhatIsNoPictureFile) {
  for (const char* ending : {".png", ".bmp", ".pcx"}) {
    for (const HostileFile& file : MakeHostileFiles(
             dir, "sheet", ending, common::kMaxPictureFileBytes, "larger than 1 GiB")) {
      // Run changes into the scratch folder, so the bare name is enough, and the message repeats
      // it as given.
      const std::string name = std::filesystem::path(file.path).filename().string();
      const std::string refusal = "ERROR: Could not open file: " + file.reason + ".\n";
      for (const std::string& command : {"info " + name, "decode " + name + " out.png",
                                        "convert " + name + " out.png", "frames " + name}) {
        SCOPED_TRACE(command);
        EXPECT_EQ(Run(command), 1);
        EXPECT_EQ(Errors(), refusal + "ERROR: " + name + "\n");
        EXPECT_FALSE(std::filesystem::exists(dir.File("out.png")));
      }
    }
  }
}

TEST_F(CliHostileFilesTest, FramesRefusesDescriptionsAndTheirPicturesThatAreNoFiles) {
  for (const HostileFile& file :
       MakeHostileFiles(dir, "walk", ".json", sheet::kMaxDescriptionBytes,
                        "it is larger than 8 MiB, more than any sheet description needs")) {
    SCOPED_TRACE(file.kind);
    const std::string name = std::filesystem::path(file.path).filename().string();
    EXPECT_EQ(Run("frames " + name), 1);
    // The size refusal is a full sentence and stands alone; the other reasons follow "it cannot be
    // read: ".
    const std::string problem =
        file.kind == "too large" ? file.reason : "it cannot be read: " + file.reason;
    EXPECT_EQ(Errors(), "ERROR: " + name + ": " + problem + "\n");
  }
  for (const HostileFile& file :
       MakeHostileFiles(dir, "art", ".png", common::kMaxPictureFileBytes, "larger than 1 GiB")) {
    SCOPED_TRACE(file.kind);
    const std::string name = std::filesystem::path(file.path).filename().string();
    // The description itself is well formed, with one frame of 1 x 1, so the refusal can only come
    // from the picture it names.
    dir.Write("sheet.json",
              "{\"frames\": {\"a\": {\"frame\": {\"x\": 0, \"y\": 0, \"w\": 1, \"h\": 1}}}, "
              "\"meta\": {\"image\": \"" +
                  name + "\"}}");
    EXPECT_EQ(Run("frames ./sheet.json"), 1);
    // The picture is named with the "./" of the description's path, though "image" holds the bare
    // name.
    EXPECT_EQ(Errors(),
              "ERROR: Could not open file: " + file.reason + ".\nERROR: ./" + name + "\n");
  }
}

TEST_F(CliHostileFilesTest, SettingsAndExportRefuseSettingsFilesThatAreNoFiles) {
  for (const HostileFile& file : MakeHostileFiles(
           dir, "run", ".tmb", settings::kMaxSettingsFileBytes, "larger than 16 MiB")) {
    SCOPED_TRACE(file.kind);
    const std::string path = "./" + std::filesystem::path(file.path).filename().string();
    EXPECT_EQ(Run("settings " + path), 1);
    // Here the message opens with the command's name instead of "ERROR: ", and no full stop
    // follows the reason.
    EXPECT_EQ(Errors(), "tamblin-cli settings: cannot read settings file '" + path +
                            "': " + file.reason + "\n");
    EXPECT_EQ(Run("export " + path + " out.gif"), 1);
    EXPECT_EQ(Errors(), "tamblin-cli export: cannot read settings file '" + path +
                            "': " + file.reason + "\n");
    EXPECT_FALSE(std::filesystem::exists(dir.File("out.gif")));
  }
}

TEST_F(CliHostileFilesTest, ExportRefusesAFrameSheetOrBackgroundThatIsNoFile) {
  // A good sheet for the background cases, so that the background is the only file at fault.
  dir.Write("sheet.bmp", BmpBytes(FrameSheet(3, 5)));
  for (const HostileFile& file :
       MakeHostileFiles(dir, "pic", ".bmp", common::kMaxPictureFileBytes, "larger than 1 GiB")) {
    const std::string name = std::filesystem::path(file.path).filename().string();
    for (const bool as_sheet : {true, false}) {
      SCOPED_TRACE(file.kind + (as_sheet ? " sheet" : " background"));
      // With as_sheet true, anim names the hostile file and background stays empty; with false,
      // anim is sheet.bmp and background names the hostile file.
      dir.Write("run.tmb", "[Filename]\nanim=" + (as_sheet ? name : std::string("sheet.bmp")) +
                               "\nbackground=" + (as_sheet ? std::string() : name) +
                               "\n[Window]\nwidth=30\nheight=20\n");
      EXPECT_EQ(Run("export ./run.tmb out.gif"), 1);
      // Both roles give the same text, so only the trace tells which one failed.
      EXPECT_EQ(Errors(),
                "ERROR: Could not open file: " + file.reason + ".\nERROR: " + name + "\n");
      EXPECT_FALSE(std::filesystem::exists(dir.File("out.gif")));
    }
  }
}

}  // namespace
}  // namespace tamblin::test
