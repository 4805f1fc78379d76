#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "animation/prepare_animation.h"
#include "app/app_test_state.h"
#include "app/run_cycle.h"
#include "common/installed.h"
#include "dialog/fake_dialog.h"
#include "display/memory_window.h"
#include "settings/settings_file.h"
#include "settings/settings_test_env.h"

namespace tamblin::app {
namespace {

using test::WriteTestSettings;

// A playback window in memory: prepares the animation with a memory area window as the real
// window does while it is made, and is closed by the user as soon as it runs.
class MemoryPlayback : public Playback {
 public:
  MemoryPlayback(settings::PlayState& state, display::AnimArea& area, int* runs)
      : area_(area), runs_(runs) {
    animation::PrepareAnimation(state, area);
  }
  void Run() override {
    ++*runs_;
    display::CloseAnimArea(area_);
    picture::PicListClose();
  }

 private:
  display::AnimArea& area_;
  int* runs_;
};

class RunCycleTest : public test::AppStateTest {
 protected:
  // A dialog that presses "Start" with `file` for the first `starts` showings, then "Exit".
  CycleHooks Hooks(const std::string& file, int starts) {
    CycleHooks hooks;
    hooks.run_dialog = [this, file, starts](const std::string& command_line,
                                            settings::PlayState& state) {
      command_lines.push_back(command_line);
      if (static_cast<int>(command_lines.size()) > starts) return false;
      return StartWith(file, state);
    };
    hooks.make_window = [this](settings::PlayState& state, display::AnimArea& area, std::int32_t w,
                               std::int32_t h) -> std::unique_ptr<Playback> {
      window_sizes.push_back({w, h});
      pictures_at_window.push_back(picture::PicListCount());
      const picture::PicStruct* sheet = state.anim_pic;
      frame_sizes.push_back(sheet != nullptr ? std::pair<int, int>{sheet->width, sheet->height}
                                             : std::pair<int, int>{0, 0});
      auto playback = std::make_unique<MemoryPlayback>(state, area, &runs);
      // What the cycle played, for the tests to read once it has ended.
      play_state = state;
      return playback;
    };
    return hooks;
  }

  std::vector<std::string> command_lines;
  std::vector<std::pair<int, int>> window_sizes;
  std::vector<int> pictures_at_window;
  std::vector<std::pair<int, int>> frame_sizes;  // of the sheet, as each window was made
  int runs = 0;

 private:
  display::MemoryWindowFactory factory_;
  common::ScopedInstall<display::AreaWindowFactory> installed_factory_{&factory_};
};

TEST_F(RunCycleTest, ExitInTheFirstDialogEndsWithOneWithoutAnyWindow) {
  EXPECT_EQ(RunCycle("", Hooks(WriteTestSettings(dir), 0)), kExitDialogLeft);
  EXPECT_EQ(command_lines.size(), 1u);
  EXPECT_TRUE(window_sizes.empty());
  EXPECT_TRUE(sink.boxes.empty());
  // The cycle asked the display for its row order before the dialog.
  EXPECT_EQ(display::orientation, -1);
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
  const std::string wide =
      dir.Write("wide.bmp", test::BmpBytes(test::DiagonalBackground(16384, 1)));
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
  hooks.make_window = [](settings::PlayState&, display::AnimArea&, std::int32_t, std::int32_t) {
    return std::unique_ptr<Playback>();
  };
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

  int Play(const std::string& file) { return PlayWith({file}); }

  // tamblin --play with these arguments.
  int PlayWith(const std::vector<std::string>& arguments) {
    std::vector<const char*> argv{"tamblin", "--play"};
    for (const std::string& argument : arguments) argv.push_back(argument.c_str());
    const StartRequest request = ParseStart(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(request.kind, StartRequest::Kind::Play) << request.problem;
    CycleHooks hooks = Hooks("", 0);
    hooks.run_dialog = [this](const std::string&, settings::PlayState&) {
      ++dialogs;
      return false;
    };
    return RunPlay(request, hooks);
  }

  // A default settings file naming another sheet and a background that is not there.
  std::string WriteOtherDefaultFile() {
    WriteTestSettings(dir, {{"anim", "/nonexistent/other.bmp"},
                            {"background", "/nonexistent/Tropen.bmp"},
                            {"start_x", "17"}});
    std::filesystem::create_directories(dir.File("config/tamblin"));
    return dir.Write("config/tamblin/tamblin.ini", dir.Read("test.tmb"));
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

// A picture plays on its own: no default settings made for another sheet, no background, every
// tick a new frame, the sprite standing still in the middle of an area of its frames' size with
// a margin on every side.
TEST_F(RunPlayTest, APicturePlaysOnItsOwnCentredAndStill) {
  const std::string default_file = WriteOtherDefaultFile();
  const std::string settings_text = dir.Read("config/tamblin/tamblin.ini");
  const std::string sheet = dir.File("sheet.bmp");
  const std::string background =
      dir.Write("wide.bmp", test::BmpBytes(test::DiagonalBackground(101, 60)));
  const int fitted = test::kFrameSize + 2 * kPlayPictureMargin;
  const int centred = kPlayPictureMargin;
  const struct {
    const char* name;
    std::vector<std::string> arguments;
    std::pair<int, int> window;
    std::pair<int, int> start;
  } cases[] = {
      {"alone", {sheet}, {fitted, fitted}, {centred, centred}},
      {"zoomed", {"--zoom", "3", sheet}, {3 * fitted, 3 * fitted}, {centred, centred}},
      {"in an area of its own", {sheet, "--size", "100x61"}, {100, 61}, {45, 25}},
      // The background's row is its stride: 101 rounded up to 104.
      {"over a background", {"--background", background, sheet}, {104, 60}, {47, 25}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sink.Clear();
    window_sizes.clear();
    EXPECT_EQ(PlayWith(c.arguments), kExitPlayClosed);
    EXPECT_TRUE(sink.boxes.empty()) << sink.Lines().front();
    ASSERT_EQ(window_sizes.size(), 1u);
    EXPECT_EQ(window_sizes[0], c.window);
    const settings::PlayState& state = play_state;
    EXPECT_STREQ(state.anim_file, sheet.c_str());
    EXPECT_EQ((std::pair<int, int>{state.start_x, state.start_y}), c.start);
    EXPECT_EQ((std::pair<int, int>{state.step_x, state.step_y}), (std::pair<int, int>{0, 0}));
    EXPECT_EQ(state.change_frame, 1);
    EXPECT_EQ(state.change_position, 0);
    EXPECT_LT(state.new_pos_after, 2);
    EXPECT_EQ(state.first_frame_no, 0);
    EXPECT_EQ(state.last_frame_no, 1);
  }
  EXPECT_EQ(dir.Read("config/tamblin/tamblin.ini"), settings_text) << default_file;
  EXPECT_EQ(dialogs, 0);
}

// The grid options and --tag, as tamblin-cli frames takes them, for a picture and on top of a
// settings file.
TEST_F(RunPlayTest, GridOptionsAndATagComeFromTheCommandLine) {
  // Three 6 x 5 cells after a margin of 1 and with 2 between them, on key index 0.
  const int w = 1 + 3 * 6 + 2 * 2;
  test::TestPicture cells(w, 7, 0);
  for (int cell = 0; cell < 3; ++cell) {
    for (int y = 1; y < 6; ++y) {
      for (int x = 0; x < 6; ++x) cells.At(1 + cell * 8 + x, y) = 3;
    }
  }
  const std::string grid = dir.Write("grid.bmp", test::BmpBytes(cells));
  EXPECT_EQ(PlayWith({grid, "--grid", "6x5", "--margin", "1", "--spacing", "2"}), kExitPlayClosed)
      << sink.Lines().front();
  EXPECT_EQ(frame_sizes.back(), (std::pair<int, int>{6, 5}));
  EXPECT_EQ(play_state.last_frame_no, 2);
  EXPECT_EQ(PlayWith({grid, "--grid", "6x5", "--margin", "1", "--spacing", "2", "--count", "2"}),
            kExitPlayClosed);
  EXPECT_EQ(play_state.last_frame_no, 1);

  // A settings file for the bordered sheet, cut as a grid of two 14 x 14 cells instead.
  EXPECT_EQ(PlayWith({"--grid", "14x14", WriteTestSettings(dir)}), kExitPlayClosed);
  EXPECT_EQ(frame_sizes.back(), (std::pair<int, int>{14, 14}));

  // A tag of a sheet description plays its range.
  dir.Write("sheet.json",
            R"({"frames": [{"filename": "a", "frame": {"x": 2, "y": 2, "w": 10, "h": 10}},
                           {"filename": "b", "frame": {"x": 15, "y": 2, "w": 10, "h": 10}}],
                "meta": {"image": "sheet.bmp", "frameTags": [{"name": "second", "from": 1,
                                                               "to": 1}]}})");
  EXPECT_EQ(PlayWith({"--tag", "second", dir.File("sheet.json")}), kExitPlayClosed)
      << sink.Lines().front();
  EXPECT_EQ(play_state.tag.index, 0);
  EXPECT_EQ(play_state.first_frame_no, 1);
  EXPECT_TRUE(sink.boxes.empty()) << sink.Lines().front();
}

// The editor's own file plays at once with its frames, a tag and the layers asked for.
TEST_F(RunPlayTest, AnAsepriteFilePlaysAtOnceWithItsTagsAndLayers) {
  const std::string sample = std::string(TAMBLIN_SOURCE_DIR) + "/samples/walk_layers.aseprite";
  EXPECT_EQ(Play(sample), kExitPlayClosed) << sink.Lines().front();
  EXPECT_EQ(frame_sizes.back(), (std::pair<int, int>{80, 144}));
  ASSERT_EQ(window_sizes.size(), 1u);
  EXPECT_EQ(window_sizes[0],
            (std::pair<int, int>{80 + 2 * kPlayPictureMargin, 144 + 2 * kPlayPictureMargin}));
  EXPECT_EQ(play_state.last_frame_no, 11);
  EXPECT_EQ(PlayWith({"--tag", "idle reverse", "--layers", "figure", sample}), kExitPlayClosed)
      << sink.Lines().front();
  EXPECT_EQ(play_state.tag.index, 3);
  EXPECT_EQ(play_state.first_frame_no, 8);
  EXPECT_STREQ(play_state.frames.layers, "figure");
  EXPECT_TRUE(sink.boxes.empty()) << sink.Lines().front();
  EXPECT_EQ(dialogs, 0);
}

// Pictures a settings file names are found beside it when the current folder has no such file;
// one that is in the current folder is still read from there.
TEST_F(RunPlayTest, ASettingsFileFindsItsPicturesBesideItFromAnyFolder) {
  std::filesystem::create_directories(dir.File("art"));
  std::filesystem::create_directories(dir.File("here"));
  dir.Write("art/sheet.bmp", test::BmpBytes(test::TwoFrameSheet()));
  dir.Write("art/back.bmp", test::BmpBytes(test::DiagonalBackground(64, 40)));
  const std::string walk = dir.Write(
      "art/walk.tmb", "[Filename]\nanim=sheet.bmp\nbackground=back.bmp\n[Colors]\npalette=0\n");
  const test::ScopedCurrentFolder here(dir.File("here"));
  EXPECT_EQ(Play(walk), kExitPlayClosed);
  EXPECT_TRUE(sink.boxes.empty()) << sink.Lines().front();
  EXPECT_STREQ(play_state.anim_file, dir.File("art/sheet.bmp").c_str());
  EXPECT_EQ(window_sizes.back(), (std::pair<int, int>{64, 40}));
  // A background of that name in the current folder is the one it always meant.
  dir.Write("here/back.bmp", test::BmpBytes(test::DiagonalBackground(32, 20)));
  EXPECT_EQ(Play(walk), kExitPlayClosed);
  EXPECT_EQ(window_sizes.back(), (std::pair<int, int>{32, 20}));
  EXPECT_STREQ(play_state.background_file, "back.bmp");
}

// --play NAME with NAME in the current folder plays that file, as tamblin-cli would; otherwise a
// bare name is in the settings folder.
TEST_F(RunPlayTest, ABareNameInTheCurrentFolderIsThatFile) {
  std::filesystem::create_directories(dir.File("here"));
  std::filesystem::create_directories(dir.File("config/tamblin"));
  dir.Write("here/walk.tmb", dir.Read(std::filesystem::path(WriteTestSettings(dir)).filename()));
  dir.Write("config/tamblin/other.tmb",
            dir.Read(std::filesystem::path(WriteTestSettings(dir, {{"zoom", "2"}})).filename()));
  const test::ScopedCurrentFolder here(dir.File("here"));
  EXPECT_EQ(Play("walk.tmb"), kExitPlayClosed) << sink.Lines().front();
  EXPECT_EQ(window_sizes.back(), (std::pair<int, int>{320, 200}));
  EXPECT_EQ(Play("other.tmb"), kExitPlayClosed) << sink.Lines().front();
  EXPECT_EQ(window_sizes.back(), (std::pair<int, int>{640, 400}));
  EXPECT_EQ(PlaySettingsName("walk.tmb"), "./walk.tmb");
  EXPECT_EQ(PlaySettingsName("other.tmb"), "other.tmb");
}

// The settings file is read as the dialog reads one the user named: what is missing, no regular
// file or too large is reported and nothing plays.
TEST_F(RunPlayTest, RefusalsEndWithOneAfterTheirMessage) {
  std::filesystem::create_directory(dir.File("folder.tmb"));
  ASSERT_EQ(::mkfifo(dir.File("pipe.tmb").c_str(), 0600), 0);
  {
    // One byte over the limit, without writing 16 MiB.
    std::ofstream huge(dir.File("huge.tmb"));
    huge.seekp(settings::kMaxNamedSettingsBytes);
    huge.put('\n');
  }
  const auto read_error = [&](const char* name, const char* reason) {
    return "ERROR: Could not read settings from " + dir.File(name) + ": " + reason;
  };
  const struct {
    const char* name;
    std::function<std::string()> file;
    std::string message;
  } cases[] = {
      {"no such settings file", [&] { return dir.File("missing.tmb"); },
       read_error("missing.tmb", "No such file or directory")},
      {"a folder", [&] { return dir.File("folder.tmb"); },
       read_error("folder.tmb", "not a regular file")},
      {"too large", [&] { return dir.File("huge.tmb"); },
       read_error("huge.tmb", "larger than 16 MiB")},
      // Read as they are, a FIFO would block the start and a device never end.
      {"a FIFO", [&] { return dir.File("pipe.tmb"); },
       read_error("pipe.tmb", "not a regular file")},
      {"a device", [] { return std::string("/dev/zero"); },
       "ERROR: Could not read settings from /dev/zero: not a regular file"},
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
  const common::ScopedInstall<form::DialogHost> installed(&host);
  const char* argv[] = {"tamblin", "/art/walk.bmp"};
  const auto run_dialog = DialogForStart(ParseStart(2, argv));
  host.scripts.push_back([](test::FakeDialogWindow& shown) {
    EXPECT_EQ(shown.GetItemText(dialog::kAnimName), "/art/walk.bmp");
    shown.Click(dialog::kStart);
  });
  EXPECT_TRUE(run_dialog("", play_state));
  // Meanwhile the default file came to name another sheet: the next dialog shows that one.
  std::strcpy(settings::current_settings.anim, "/art/other.bmp");
  settings::WriteDefaultSettings();
  host.scripts.push_back([](test::FakeDialogWindow& shown) {
    EXPECT_EQ(shown.GetItemText(dialog::kAnimName), "/art/other.bmp");
    shown.Click(dialog::kExit);
  });
  EXPECT_FALSE(run_dialog("", play_state));
}

// With the dialog the options apply where the command line's file does: to a settings file at
// every showing, to the default file's values with a picture at the first.
TEST_F(RunPlayTest, TheDialogShowsTheCommandLinesOptions) {
  test::ScriptedDialogHost host;
  const common::ScopedInstall<form::DialogHost> installed(&host);
  const std::string file = WriteTestSettings(dir, {{"zoom", "1"}});
  const char* with_file[] = {"tamblin", "--zoom", "3", "--grid", "14x14", file.c_str()};
  const auto file_dialog = DialogForStart(ParseStart(6, with_file));
  for (int pass = 0; pass < 2; ++pass) {
    host.scripts.push_back([](test::FakeDialogWindow& shown) {
      EXPECT_EQ(settings::current_settings.zoom, 3);
      EXPECT_STREQ(settings::current_settings.layout, "grid");
      EXPECT_EQ(settings::current_settings.cell_width, 14);
      shown.Click(dialog::kExit);
    });
    EXPECT_FALSE(file_dialog("", play_state));
  }

  const char* with_picture[] = {"tamblin", "/art/walk.bmp", "--tag", "run"};
  const auto picture_dialog = DialogForStart(ParseStart(4, with_picture));
  host.scripts.push_back([](test::FakeDialogWindow& shown) {
    EXPECT_EQ(shown.GetItemText(dialog::kAnimName), "/art/walk.bmp");
    EXPECT_STREQ(settings::current_settings.tag, "run");
    shown.Click(dialog::kExit);
  });
  EXPECT_FALSE(picture_dialog("", play_state));
  // The first dialog wrote the default file; the next one shows it as it is.
  std::strcpy(settings::current_settings.tag, "");
  settings::WriteDefaultSettings();
  host.scripts.push_back([](test::FakeDialogWindow& shown) {
    EXPECT_STREQ(settings::current_settings.tag, "");
    shown.Click(dialog::kExit);
  });
  EXPECT_FALSE(picture_dialog("", play_state));
}

}  // namespace
}  // namespace tamblin::app
