#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/app_test_state.h"
#include "app/run_cycle.h"
#include "common/installed.h"
#include "dialog/fake_dialog.h"
#include "playback/memory_window.h"
#include "playback/prepare_animation.h"
#include "settings/settings_file.h"
#include "settings/settings_test_env.h"

namespace tamblin::app {
namespace {

using test::WriteTestSettings;

// A playback window in memory: prepares the animation with a memory area window as the real
// window does while it is made, and is closed by the user as soon as it runs.
class MemoryPlayback : public Playback {
 public:
  explicit MemoryPlayback(int* runs) : runs_(runs) { playback::PrepareAnimation(); }
  void Run() override {
    ++*runs_;
    playback::CloseAnimArea();
    picture::PicListClose();
  }

 private:
  int* runs_;
};

class RunCycleTest : public test::AppStateTest {
 protected:
  // A dialog that presses "Start" with `file` for the first `starts` showings, then "Exit".
  CycleHooks Hooks(const std::string& file, int starts) {
    CycleHooks hooks;
    hooks.run_dialog = [this, file, starts](const std::string& command_line) {
      command_lines.push_back(command_line);
      if (static_cast<int>(command_lines.size()) > starts) return false;
      return StartWith(file);
    };
    hooks.make_window = [this](std::int32_t w, std::int32_t h) -> std::unique_ptr<Playback> {
      window_sizes.push_back({w, h});
      pictures_at_window.push_back(picture::PicListCount());
      return std::make_unique<MemoryPlayback>(&runs);
    };
    return hooks;
  }

  std::vector<std::string> command_lines;
  std::vector<std::pair<int, int>> window_sizes;
  std::vector<int> pictures_at_window;
  int runs = 0;

 private:
  playback::MemoryWindowFactory factory_;
  common::ScopedInstall<playback::AreaWindowFactory> installed_factory_{&factory_};
};

TEST_F(RunCycleTest, ExitInTheFirstDialogEndsWithOneWithoutAnyWindow) {
  EXPECT_EQ(RunCycle("", Hooks(WriteTestSettings(dir), 0)), kExitDialogLeft);
  EXPECT_EQ(command_lines.size(), 1u);
  EXPECT_TRUE(window_sizes.empty());
  EXPECT_TRUE(sink.boxes.empty());
  // The cycle asked the display for its row order before the dialog.
  EXPECT_EQ(playback::orientation, -1);
}

TEST_F(RunCycleTest, ClosingTheWindowBringsTheDialogBackWithFreshPictures) {
  const std::string file = WriteTestSettings(dir);
  EXPECT_EQ(RunCycle("my saved run.tmb", Hooks(file, 2)), kExitDialogLeft);
  EXPECT_EQ(command_lines,
            (std::vector<std::string>{"my saved run.tmb", "my saved run.tmb", "my saved run.tmb"}));
  ASSERT_EQ(window_sizes.size(), 2u);
  EXPECT_EQ(runs, 2);
  // Each playback loads its pictures anew: the sheet and the background.
  EXPECT_EQ(pictures_at_window, (std::vector<int>{2, 2}));
  EXPECT_TRUE(sink.boxes.empty()) << sink.Lines().front();
}

TEST_F(RunCycleTest, TheClientSizeIsTheAreaDoubledWhenDoubled) {
  const struct {
    const char* doubled;
    std::pair<int, int> expected;
  } cases[] = {{"0", {320, 200}}, {"1", {640, 400}}};
  for (const auto& c : cases) {
    window_sizes.clear();
    command_lines.clear();
    RunCycle("", Hooks(WriteTestSettings(dir, {{"double", c.doubled}}), 1));
    ASSERT_EQ(window_sizes.size(), 1u);
    EXPECT_EQ(window_sizes[0], c.expected) << "double=" << c.doubled;
  }
}

TEST_F(RunCycleTest, ALoadFailureEndsWithZeroAndTheDialogDoesNotComeBack) {
  const struct {
    const char* anim;
    bool message;
  } cases[] = {{"/nonexistent/sheet.bmp", true}, {"/nonexistent/sheet.xyz", true}};
  for (const auto& c : cases) {
    sink.Clear();
    command_lines.clear();
    EXPECT_EQ(RunCycle("", Hooks(WriteTestSettings(dir, {{"anim", c.anim}}), 5)), kExitFailed);
    EXPECT_EQ(command_lines.size(), 1u) << c.anim;
    EXPECT_TRUE(window_sizes.empty()) << c.anim;
    EXPECT_EQ(!sink.boxes.empty(), c.message) << c.anim;
  }
}

// A background whose size the window could not hold is refused after loading, and the dialog
// comes back as after refused settings; nothing loaded stays behind.
TEST_F(RunCycleTest, ABackgroundTooLargeForTheWindowBringsTheDialogBack) {
  const std::string wide = dir.Write("wide.bmp", test::BackgroundBmp(16384, 1));
  EXPECT_EQ(RunCycle("", Hooks(WriteTestSettings(dir, {{"background", wide}, {"double", "1"}}), 1)),
            kExitDialogLeft);
  EXPECT_EQ(command_lines.size(), 2u);
  EXPECT_TRUE(window_sizes.empty());
  EXPECT_EQ(sink.Lines(), std::vector<std::string>{"ERROR: The background picture must be 1 to "
                                                   "16380 pixels wide with 'Output-double'"});
  EXPECT_TRUE(picture::PicListClosed());

  // At single size the same picture plays.
  sink.Clear();
  command_lines.clear();
  EXPECT_EQ(RunCycle("", Hooks(WriteTestSettings(dir, {{"background", wide}}), 1)),
            kExitDialogLeft);
  EXPECT_EQ(window_sizes, (std::vector<std::pair<int, int>>{{16384, 1}}));
  EXPECT_TRUE(sink.boxes.empty());
}

// A [Frames] value that only the loaded sheet shows to be wrong is refused like a setting: the
// dialog comes back, with nothing left loaded, and the program goes on.
TEST_F(RunCycleTest, AFramesValueTheSheetCannotUseBringsTheDialogBack) {
  const struct {
    std::map<std::string, std::string> changed;
    const char* message_start;
  } cases[] = {
      {{{"layout", "grid"}, {"cell_width", "2048"}, {"cell_height", "1"}},
       "ERROR: [Frames] cell_width: a cell 2048 pixels wide does not fit"},
      {{{"tag", "walk"}}, "ERROR: [Frames] tag: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message_start);
    sink.Clear();
    command_lines.clear();
    EXPECT_EQ(RunCycle("", Hooks(WriteTestSettings(dir, c.changed), 1)), kExitDialogLeft);
    ASSERT_EQ(sink.Lines().size(), 1u);
    EXPECT_EQ(sink.Lines()[0].rfind(c.message_start, 0), 0u) << sink.Lines()[0];
    EXPECT_EQ(command_lines.size(), 2u);
    EXPECT_TRUE(window_sizes.empty());
    EXPECT_EQ(picture::PicListCount(), 0);
  }
}

TEST_F(RunCycleTest, NoMainWindowShowsCanNotOpenWindowAndEndsWithZero) {
  CycleHooks hooks = Hooks(WriteTestSettings(dir), 5);
  hooks.make_window = [](std::int32_t, std::int32_t) { return std::unique_ptr<Playback>(); };
  EXPECT_EQ(RunCycle("", hooks), kExitFailed);
  EXPECT_EQ(sink.Lines(), std::vector<std::string>{"ERROR: Can not open window."});
  EXPECT_EQ(command_lines.size(), 1u);
  // What was loaded for the window that never came is released.
  EXPECT_EQ(picture::PicListCount(), 0);
}

// --play: no dialog; the window opens at once and its closing ends the program.
class RunPlayTest : public RunCycleTest {
 protected:
  RunPlayTest() : config_("XDG_CONFIG_HOME", dir.File("config").c_str()) {}

  int Play(const std::string& file) {
    const char* argv[] = {"tamblin", "--play", file.c_str()};
    const StartRequest request = ParseStart(3, argv);
    EXPECT_EQ(request.kind, StartRequest::Kind::Play);
    CycleHooks hooks = Hooks("", 0);
    hooks.run_dialog = [this](const std::string&) {
      ++dialogs;
      return false;
    };
    return RunPlay(request, hooks);
  }

  int dialogs = 0;

 private:
  test::ScopedEnv config_;
};

TEST_F(RunPlayTest, ASettingsFilePlaysAtOnceAndClosingTheWindowEndsWithZero) {
  EXPECT_EQ(Play(WriteTestSettings(dir, {{"zoom", "3"}})), kExitPlayClosed);
  EXPECT_EQ(dialogs, 0);
  EXPECT_EQ(runs, 1);
  ASSERT_EQ(window_sizes.size(), 1u);
  EXPECT_EQ(window_sizes[0], (std::pair<int, int>{960, 600}));
  EXPECT_TRUE(sink.boxes.empty()) << sink.Lines().front();
  // Nothing was written: without a dialog there is no default file to carry on.
  EXPECT_FALSE(std::filesystem::exists(dir.File("config/tamblin/tamblin.ini")));
}

TEST_F(RunPlayTest, APicturePlaysWithEverythingElseFromTheDefaultSettingsFile) {
  // The default file names another sheet; the picture on the command line replaces it only.
  const std::string settings_text = [&] {
    WriteTestSettings(dir, {{"anim", "/nonexistent/other.bmp"}, {"start_x", "17"}});
    return dir.Read("test.tmb");
  }();
  std::filesystem::create_directories(dir.File("config/tamblin"));
  dir.Write("config/tamblin/tamblin.ini", settings_text);
  EXPECT_EQ(Play(dir.File("sheet.bmp")), kExitPlayClosed);
  EXPECT_EQ(runs, 1);
  EXPECT_STREQ(settings::play_state.anim_file, dir.File("sheet.bmp").c_str());
  EXPECT_EQ(settings::play_state.start_x, 17);
  EXPECT_EQ(dir.Read("config/tamblin/tamblin.ini"), settings_text);
}

TEST_F(RunPlayTest, RefusalsEndWithOneAfterTheirMessage) {
  const struct {
    const char* name;
    std::function<std::string()> file;
    std::string message;
  } cases[] = {
      {"no such settings file", [&] { return dir.File("missing.tmb"); },
       "ERROR: Can not read settings file " + dir.File("missing.tmb")},
      {"refused settings",
       [&] {
         return WriteTestSettings(dir, {{"new_frame_after", "1"}, {"change_frame", "0"}});
       },
       "ERROR:  'New frame after .. positions' must be greater than 1"},
      {"a picture that does not load", [&] { return dir.File("missing.bmp"); }, ""},
  };
  for (const auto& c : cases) {
    sink.Clear();
    runs = 0;
    EXPECT_EQ(Play(c.file()), kExitPlayRefused) << c.name;
    EXPECT_EQ(runs, 0) << c.name;
    ASSERT_FALSE(sink.boxes.empty()) << c.name;
    if (!c.message.empty()) {
      EXPECT_EQ(sink.Lines().front(), c.message) << c.name;
    }
  }
  EXPECT_EQ(dialogs, 0);
}

TEST_F(RunPlayTest, APictureOnTheCommandLineFillsTheFirstDialogOnly) {
  test::ScriptedDialogHost host;
  const common::ScopedInstall<dialog::DialogHost> installed(&host);
  const char* argv[] = {"tamblin", "/art/walk.bmp"};
  const auto run_dialog = DialogForStart(ParseStart(2, argv));
  host.scripts.push_back([](test::FakeDialogWindow& shown) {
    EXPECT_EQ(shown.GetItemText(dialog::kAnimName), "/art/walk.bmp");
    shown.Click(dialog::kStart);
  });
  EXPECT_TRUE(run_dialog(""));
  // Meanwhile the default file came to name another sheet: the next dialog shows that one.
  std::strcpy(settings::current_settings.anim, "/art/other.bmp");
  settings::WriteDefaultSettings();
  host.scripts.push_back([](test::FakeDialogWindow& shown) {
    EXPECT_EQ(shown.GetItemText(dialog::kAnimName), "/art/other.bmp");
    shown.Click(dialog::kExit);
  });
  EXPECT_FALSE(run_dialog(""));
}

}  // namespace
}  // namespace tamblin::app
