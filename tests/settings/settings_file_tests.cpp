/*
 * Checks settings files on disk, from reading through editing and saving to reading back, and what
 * happens when a step fails. Reading fills the global record and notes which file it came from;
 * saving merges that record into the text already in the file, so comments, unknown keys and
 * spelling survive. Two ways of reading are told apart: one falls back to the defaults, the other,
 * for files the user named, leaves the record untouched on failure. The fixture points the
 * settings folder into a scratch folder, so the user's own files are not involved.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "default_file_text.h"
#include "settings/settings.h"
#include "settings/settings_file.h"
#include "settings/play_state.h"
#include "settings/settings_path.h"
#include "settings/validate_settings.h"
#include "settings_test_env.h"
#include "support/hostile_files.h"
#include "support/scratch_dir.h"
#include "support/program_state.h"

namespace tamblin::settings {
namespace {

namespace fs = std::filesystem;
using test::NewFile;

// Compares two lists in the same order, so a new number must go at the same place in both. A
// failure prints the position: 5 is `time` with 100, 19 is `palette` with 2.
void ExpectDefaults(const Settings& s) {
  EXPECT_STREQ(s.anim, "Gehen.pcx");
  EXPECT_STREQ(s.background, "Tropen.bmp");
  const std::int32_t numbers[] = {s.BitBlt,        s.start_x,         s.start_y,
                                  s.accelerator_x, s.accelerator_y,   s.time,
                                  s.key,           s.change_frame,    s.change_position,
                                  s.new_pos_after, s.new_frame_after, s.firstframe,
                                  s.lastframe,     s.reverse,         s.rle_encoding,
                                  s.width,         s.height,          s.backcol,
                                  s.output_double, s.palette,         s.zoom,
                                  s.status};
  const std::int32_t expected[] = {1, 0, 300, 50, 0,   100, 0, 1, 0, 5, 0,
                                   0, 0, 0,   1,  640, 480, 0, 0, 2, 0, 0};
  for (std::size_t i = 0; i < std::size(expected); ++i) EXPECT_EQ(numbers[i], expected[i]) << i;
}

class SettingsFileTest : public test::ProgramStateTest {
 protected:
  // Names a config folder but does not create it; tests that need it to exist have to make it.
  SettingsFileTest() : config_("XDG_CONFIG_HOME", scratch_.File("config").c_str()) {}

  // Declared before `config_`, whose constructor uses it. Members are destroyed in reverse, so the
  // variable is restored before the folder goes.
  test::ScratchDir scratch_;
  test::ScopedEnv config_;
};

struct RoundTripCase {
  const char* name;
  std::optional<std::string> before;    // file contents before the first read; none: no file
  std::function<void(Settings&)> edit;  // what the user changes before saving
  // The exact bytes after the first save, and again after the second.
  std::string expected_file;
  std::function<void(const Settings&)> check;  // the record read back from the saved file
};

TEST_F(SettingsFileTest, ReadEditSaveTwiceReadBack) {
  const std::string long_name = "/pictures/" + std::string(110, 'n');  // 120 characters
  const std::string huge_name(2000, 'h');
  const auto no_edit = [](Settings&) {};
  // Keys already in the file keep their place, and missing ones are added behind them in default
  // order. That is why the expected texts list the given keys first and then the rest of the
  // section, with missing sections at the end.
  const RoundTripCase cases[] = {
      {"no file: every default in a new file", std::nullopt, no_edit, NewFile(), ExpectDefaults},
      {"empty background written as an empty key", std::nullopt,
       [](Settings& s) { s.background[0] = '\0'; }, NewFile({{"background", ""}}),
       [](const Settings& s) { EXPECT_STREQ(s.background, ""); }},
      {"a 120-character name comes back whole", std::nullopt,
       [&](Settings& s) { std::strcpy(s.anim, long_name.c_str()); }, NewFile({{"anim", long_name}}),
       [&](const Settings& s) { EXPECT_EQ(s.anim, long_name); }},
      {"a 2000-character name is cut to its field", "[Filename]\nanim=" + huge_name + "\n", no_edit,
       NewFile({{"anim", huge_name.substr(0, 1023)}},
               {"Filename", "Animation", "Window", "Colors", "Frames"}),
       [&](const Settings& s) { EXPECT_EQ(std::string(s.anim), huge_name.substr(0, 1023)); }},
      {"negative start", std::nullopt, [](Settings& s) { s.start_x = -20; },
       NewFile({{"start_x", "-20"}}), [](const Settings& s) { EXPECT_EQ(s.start_x, -20); }},
      {"palette 9 reads as 4 and is saved as 4", "[Colors]\npalette=9\n", no_edit,
       "[Colors]\npalette=4\n" + NewFile({}, {"Filename", "Animation", "Window", "Frames"}),
       [](const Settings& s) { EXPECT_EQ(s.palette, 4); }},
      {"only Colors palette 0: everything else default", "[Colors]\npalette=0\n",
       [](Settings& s) {
         // The edit runs right after the first read, so it can check what was read. It then puts
         // back the default, which lets ExpectDefaults judge the record after the save.
         EXPECT_EQ(s.palette, 0);
         s.palette = 2;
       },
       "[Colors]\npalette=2\n" + NewFile({}, {"Filename", "Animation", "Window", "Frames"}),
       ExpectDefaults},
      {"normalised flags, other numbers as read",
       "[Animation]\nBitBlt=0\nkey=5\nchange_frame=-3\nchange_position=2\nreverse=5\n"
       "rle_encoding=0\n[Window]\nbackcol=300\ndouble=7\n[Colors]\npalette=-1\n",
       no_edit,
       "[Animation]\nBitBlt=0\nkey=1\nchange_frame=1\nchange_position=1\nreverse=5\n"
       "rle_encoding=0\nstart_x=0\nstart_y=300\naccelerator_x=50\naccelerator_y=0\ntime=100\n"
       "new_pos_after=5\nnew_frame_after=0\nfirstframe=0\nlastframe=0\n"
       "[Window]\nbackcol=300\ndouble=1\nwidth=640\nheight=480\nzoom=0\nstatus=0\n"
       "grid=0\nonion=1,1\nbackdrop=colour\nbackdrop_colour=#000000\n[Colors]\npalette=-1\n"
       "[Filename]\nanim=Gehen.pcx\nbackground=Tropen.bmp\n" +
           NewFile({}, {"Frames"}),
       [](const Settings& s) {
         // Flags become 0 or 1 on reading: key=5, change_frame=-3, change_position=2 and double=7
         // all turn into 1. The values reverse=5, backcol=300 and palette=-1 are not flags and
         // pass through unchanged.
         EXPECT_EQ(s.BitBlt, 0);
         EXPECT_EQ(s.key, 1);
         EXPECT_EQ(s.change_frame, 1);
         EXPECT_EQ(s.change_position, 1);
         EXPECT_EQ(s.reverse, 5);
         EXPECT_EQ(s.rle_encoding, 0);
         EXPECT_EQ(s.backcol, 300);
         EXPECT_EQ(s.output_double, 1);
         EXPECT_EQ(s.palette, -1);
       }},
      {"zoom beyond 8 reads as 8, status as a flag", "[Window]\nzoom=12\nstatus=5\n", no_edit,
       "[Window]\nzoom=8\nstatus=1\nwidth=640\nheight=480\nbackcol=0\ndouble=0\ngrid=0\n"
       "onion=1,1\nbackdrop=colour\nbackdrop_colour=#000000\n" +
           NewFile({}, {"Filename", "Animation", "Colors", "Frames"}),
       [](const Settings& s) {
         // Zoom is clamped, so 12 becomes 8, while status is a flag, so 5 becomes 1. The file is
         // saved with the corrected values.
         EXPECT_EQ(s.zoom, 8);
         EXPECT_EQ(s.status, 1);
       }},
      {"grid as a flag, the onion text kept for validation", "[Window]\ngrid=3\nonion=2,x\n",
       no_edit,
       "[Window]\ngrid=1\nonion=2,x\nwidth=640\nheight=480\nbackcol=0\ndouble=0\nzoom=0\n"
       "status=0\nbackdrop=colour\nbackdrop_colour=#000000\n" +
           NewFile({}, {"Filename", "Animation", "Colors", "Frames"}),
       [](const Settings& s) {
         // Reading does not judge the onion text. It stays as written, and saving does not replace
         // what the user typed.
         EXPECT_EQ(s.grid, 1);
         EXPECT_STREQ(s.onion, "2,x");
       }},
      {"an empty onion is the default", "[Window]\nonion=\n", no_edit,
       "[Window]\nonion=1,1\nwidth=640\nheight=480\nbackcol=0\ndouble=0\nzoom=0\nstatus=0\n"
       "grid=0\nbackdrop=colour\nbackdrop_colour=#000000\n" +
           NewFile({}, {"Filename", "Animation", "Colors", "Frames"}),
       [](const Settings& s) { EXPECT_STREQ(s.onion, "1,1"); }},
      {"a negative zoom reads as 0", "[Window]\nzoom=-3\n", no_edit,
       "[Window]\nzoom=0\nwidth=640\nheight=480\nbackcol=0\ndouble=0\nstatus=0\n"
       "grid=0\nonion=1,1\nbackdrop=colour\nbackdrop_colour=#000000\n" +
           NewFile({}, {"Filename", "Animation", "Colors", "Frames"}),
       [](const Settings& s) { EXPECT_EQ(s.zoom, 0); }},
      {"numbers beyond 32 bits saturate",
       "[Animation]\nstart_x=99999999999\nstart_y=-99999999999\n", no_edit,
       "[Animation]\nstart_x=2147483647\nstart_y=-2147483648\nBitBlt=1\naccelerator_x=50\n"
       "accelerator_y=0\ntime=100\nkey=0\nchange_frame=1\nchange_position=0\nnew_pos_after=5\n"
       "new_frame_after=0\nfirstframe=0\nlastframe=0\nreverse=0\nrle_encoding=1\n" +
           NewFile({}, {"Filename", "Window", "Colors", "Frames"}),
       [](const Settings& s) {
         // Both numbers have eleven digits and are held at the ends of the 32-bit range instead of
         // wrapping round. Saving then writes the held values.
         EXPECT_EQ(s.start_x, INT32_MAX);
         EXPECT_EQ(s.start_y, INT32_MIN);
       }},
      {"other sections, comments, unknown keys and spellings kept",
       "; my settings\n[Extra]\nanim=not ours\n\n[FILENAME]\n Anim = old.pcx\n; keep me\n"
       "mine = 1\n\n[Animation]\nTIME= 40\nzzz=\n[Window]\n[Colors]\npalette=1\n[Tail]\nx=y",
       [](Settings& s) { std::strcpy(s.anim, "new.pcx"); },
       "; my settings\n[Extra]\nanim=not ours\n\n[FILENAME]\n Anim = new.pcx\n; keep me\n"
       "mine = 1\nbackground=Tropen.bmp\n\n[Animation]\nTIME= 40\nzzz=\nBitBlt=1\nstart_x=0\n"
       "start_y=300\naccelerator_x=50\naccelerator_y=0\nkey=0\nchange_frame=1\n"
       "change_position=0\nnew_pos_after=5\nnew_frame_after=0\nfirstframe=0\nlastframe=0\n"
       "reverse=0\nrle_encoding=1\n[Window]\nwidth=640\nheight=480\nbackcol=0\ndouble=0\n"
       "zoom=0\nstatus=0\ngrid=0\nonion=1,1\nbackdrop=colour\nbackdrop_colour=#000000\n"
       "[Colors]\npalette=1\n[Tail]\nx=y\n" +
           NewFile({}, {"Frames"}),
       [](const Settings& s) {
         // The anim line under [Extra] stays "not ours", because a key counts only within its own
         // section. The line under [FILENAME] is changed in place, with its blanks and capitals
         // kept.
         EXPECT_STREQ(s.anim, "new.pcx");
         EXPECT_EQ(s.time, 40);
         EXPECT_EQ(s.palette, 1);
       }},
      {"frames: texts kept, empty layout is border, durations 0 or 1",
       "[Frames]\nlayout=\ntag=walk left\nlayers=body, glow\ndurations=5\ncell_width=16\n", no_edit,
       "[Frames]\nlayout=border\ntag=walk left\nlayers=body, glow\ndurations=1\ncell_width=16\n"
       "cell_height=0\nmargin=0\nspacing=0\ncount=0\n" +
           NewFile({}, {"Filename", "Animation", "Window", "Colors"}),
       [](const Settings& s) {
         // An empty layout turns into its default, while tag and layers are free text and stay as
         // they are. Durations is a flag, so 5 becomes 1.
         EXPECT_STREQ(s.layout, "border");
         EXPECT_STREQ(s.tag, "walk left");
         EXPECT_STREQ(s.layers, "body, glow");
         EXPECT_EQ(s.durations, 1);
         EXPECT_EQ(s.cell_width, 16);
       }},
      {"frames: an unknown layout is kept for validation, a long tag cut to its field",
       "[Frames]\nlayout=Grid\ntag=" + huge_name + "\n", no_edit,
       "[Frames]\nlayout=Grid\ntag=" + huge_name.substr(0, 255) +
           "\ncell_width=0\ncell_height=0\nmargin=0\nspacing=0\ncount=0\nlayers=\ndurations=1\n" +
           NewFile({}, {"Filename", "Animation", "Window", "Colors"}),
       [&](const Settings& s) {
         EXPECT_STREQ(s.layout, "Grid");
         // The tag field holds fewer characters than a picture name: 255 of the 2000 remain,
         // against 1023 for anim.
         EXPECT_EQ(std::string(s.tag), huge_name.substr(0, 255));
       }},
      {"backdrop texts kept for validation, empty ones read as the defaults",
       "[Window]\nbackdrop=Checker\nbackdrop_colour=\n", no_edit,
       "[Window]\nbackdrop=Checker\nbackdrop_colour=#000000\nwidth=640\nheight=480\n"
       "backcol=0\ndouble=0\nzoom=0\nstatus=0\ngrid=0\nonion=1,1\n" +
           NewFile({}, {"Filename", "Animation", "Colors", "Frames"}),
       [](const Settings& s) {
         // "Checker" is kept although its spelling may be refused later; an empty colour cannot be
         // kept and becomes the default.
         EXPECT_STREQ(s.backdrop, "Checker");
         EXPECT_STREQ(s.backdrop_colour, "#000000");
       }},
      {"CR LF file read and extended with CR LF lines", "[animation]\r\ntime = 7\r\n", no_edit,
       "[animation]\r\ntime = 7\r\nBitBlt=1\r\nstart_x=0\r\nstart_y=300\r\naccelerator_x=50\r\n"
       "accelerator_y=0\r\nkey=0\r\nchange_frame=1\r\nchange_position=0\r\nnew_pos_after=5\r\n"
       "new_frame_after=0\r\nfirstframe=0\r\nlastframe=0\r\nreverse=0\r\nrle_encoding=1\r\n" +
           NewFile({}, {"Filename", "Window", "Colors", "Frames"}, "\r\n"),
       [](const Settings& s) { EXPECT_EQ(s.time, 7); }},
  };

  for (const RoundTripCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = scratch_.File("case.tmb");
    // The cases share one file name, so the file of the previous case has to go, above all for the
    // cases that start without one.
    fs::remove(path);
    if (c.before) scratch_.Write("case.tmb", *c.before);
    // Reset before each read, so values left from the case before cannot make a check pass.
    current_settings = InitialSettings();
    ReadSettings(path);
    c.edit(current_settings);
    std::string reason;
    ASSERT_TRUE(WriteSettings(path, &reason)) << reason;
    EXPECT_EQ(scratch_.Read("case.tmb"), c.expected_file);
    // A second save finds every key in place and changes nothing.
    ASSERT_TRUE(WriteSettings(path));
    EXPECT_EQ(scratch_.Read("case.tmb"), c.expected_file);
    // Cleared again, so that what is checked next comes from the saved file and not from the
    // edited record.
    current_settings = InitialSettings();
    ReadSettings(path);
    c.check(current_settings);
  }
}

// Each text is read, saved and read again. The save must keep what it could not understand, and
// the second read must give the same record as the first.
TEST_F(SettingsFileTest, HostileFilesReadWithoutHarmAndSurviveAWrite) {
  using namespace std::string_literals;
  std::string binary;
  for (unsigned i = 0; i < (1u << 20); ++i)
    binary += static_cast<char>((i * 131u + i / 97u) & 0xFFu);
  const std::string hostile[] = {
      binary, std::string(1 << 20, 'a'),                        // one line, no line end
      "[Animation]\ntime=" + std::string(1 << 20, '9') + "\n",  // a megabyte of digits
      "[Filename]\nanim=ab\0cd\n[Animation]\ntime=12\n"s,       // a NUL byte
  };
  for (const std::string& before : hostile) {
    const std::string path = scratch_.Write("hostile.ini", before);
    current_settings = InitialSettings();
    ReadSettings(path);
    ASSERT_TRUE(WriteSettings(path));
    const std::string after = scratch_.Read("hostile.ini");
    // Texts without this section hold nothing the save could edit in place, so they must remain
    // whole at the start of the file with the settings added behind them.
    if (before.find("[Animation]") == std::string::npos) {
      EXPECT_EQ(after.substr(0, before.size()), before);
    }
    // A copy is needed because the next read overwrites the global record.
    Settings first_read = current_settings;
    ReadSettings(path);
    // Every value; the texts kept for messages are those of the file as saved.
    EXPECT_EQ(std::memcmp(&first_read, &current_settings, offsetof(Settings, written)), 0);
  }
  // The loop leaves the record of its last text. The name ends at the NUL byte, and the lines
  // after it are still read.
  EXPECT_STREQ(current_settings.anim, "ab");
  EXPECT_EQ(current_settings.time, 12);
}

TEST_F(SettingsFileTest, BareNamesLiveInTheConfigFolder) {
  const std::string config = scratch_.File("config");
  // A name without a slash belongs in the settings folder. A slash anywhere makes it a path that
  // is used as given, so "./" reaches a file in the current folder.
  EXPECT_EQ(SettingsFilePath("tamblin.ini"), config + "/tamblin/tamblin.ini");
  EXPECT_EQ(SettingsFilePath("./tamblin.ini"), "./tamblin.ini");
  EXPECT_EQ(SettingsFilePath("sub/run.tmb"), "sub/run.tmb");
  EXPECT_EQ(SettingsFilePath("/abs/run.tmb"), "/abs/run.tmb");

  {
    // A folder name that already ends in a slash must not give two in a row.
    test::ScopedEnv trailing("XDG_CONFIG_HOME", (config + "/").c_str());
    EXPECT_EQ(SettingsFilePath("a.tmb"), config + "/tamblin/a.tmb");
  }
  // An empty variable counts as unset, and both fall back to .config under the home folder.
  for (const char* unset_or_empty : {static_cast<const char*>(nullptr), ""}) {
    test::ScopedEnv xdg("XDG_CONFIG_HOME", unset_or_empty);
    test::ScopedEnv home("HOME", scratch_.File("home").c_str());
    EXPECT_EQ(SettingsFilePath("tamblin.ini"),
              scratch_.File("home") + "/.config/tamblin/tamblin.ini");
  }

  // The folder is made by the first write; reading before it exists gives the defaults.
  ReadDefaultSettings();
  ExpectDefaults(current_settings);
  // Reading must not create the folder as a side effect.
  EXPECT_FALSE(fs::exists(config));
  current_settings.time = 33;
  WriteDefaultSettings();
  EXPECT_EQ(scratch_.Read("config/tamblin/tamblin.ini"), NewFile({{"time", "33"}}));
  current_settings = InitialSettings();
  ReadDefaultSettings();
  EXPECT_EQ(current_settings.time, 33);
}

// A file the user named that cannot serve as settings changes nothing and says why; reading
// the defaults instead would have them saved over the user's default file.
TEST_F(SettingsFileTest, NamedFileThatCannotBeReadLeavesTheRecordAsItWas) {
  fs::create_directories(scratch_.File("folder.tmb"));
  {
    std::ofstream large(scratch_.File("large.tmb"));
    large << "[Animation]\ntime=7\n";
  }
  // Extends the file with zero bytes to one byte over the limit; the settings at its start stay
  // valid, so its size is the one thing wrong with it.
  fs::resize_file(scratch_.File("large.tmb"), kMaxNamedSettingsBytes + 1);
  // Opening a FIFO for reading would normally wait for a writer, so the file type has to be found
  // out without getting stuck.
  ASSERT_EQ(::mkfifo(scratch_.File("pipe.tmb").c_str(), 0600), 0);
  const struct {
    std::string name;
    const char* reason;
  } cases[] = {
      {scratch_.File("missing.tmb"), "No such file or directory"},
      {"missing.tmb", "No such file or directory"},  // a bare name, in the settings folder
      {scratch_.File("folder.tmb"), "not a regular file"},
      {scratch_.File("pipe.tmb"), "not a regular file"},
      {scratch_.File("large.tmb"), "larger than 16 MiB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    current_settings = InitialSettings();
    // The marker 42 differs from the default of 100, so both a read of the file and a fall back to
    // the defaults would show.
    current_settings.time = 42;
    std::string reason;
    EXPECT_FALSE(ReadNamedSettings(c.name, &reason));
    EXPECT_EQ(reason, c.reason);
    EXPECT_EQ(current_settings.time, 42);
    // Still empty from InitialSettings; loading the defaults would have put "Gehen.pcx" here.
    EXPECT_STREQ(current_settings.anim, "");
  }

  // A file of exactly the limit, and a bare name that exists, are read as ReadSettings reads.
  fs::resize_file(scratch_.File("large.tmb"), kMaxNamedSettingsBytes);
  EXPECT_TRUE(ReadNamedSettings(scratch_.File("large.tmb"), nullptr));
  EXPECT_EQ(current_settings.time, 7);
  EXPECT_STREQ(current_settings.anim, "Gehen.pcx");
  // The bare name is looked for in the settings folder, which does not exist in this test until
  // now.
  fs::create_directories(scratch_.File("config/tamblin"));
  scratch_.Write("config/tamblin/run.tmb", std::string("[Animation]\ntime=8\n"));
  EXPECT_TRUE(ReadNamedSettings("run.tmb", nullptr));
  EXPECT_EQ(current_settings.time, 8);
}

// No settings read, named or not, reads a device or a FIFO (for ever), and no save replaces
// what it could not read.
TEST_F(SettingsFileTest, DevicesFifosFoldersAndHugeFilesAreNotReadAsSettings) {
  for (const test::HostileFile& file : test::MakeHostileFiles(
           scratch_, "run", ".tmb", kMaxSettingsFileBytes, "larger than 16 MiB")) {
    SCOPED_TRACE(file.kind);
    // For each file the two ways of reading are tried on the same marked record: the named read
    // must leave 42 alone, and the plain read must replace it with the default of 100 and still
    // report the failure.
    current_settings = InitialSettings();
    current_settings.time = 42;
    std::string reason;
    EXPECT_FALSE(ReadNamedSettings(file.path, &reason));
    EXPECT_EQ(reason, file.reason);
    EXPECT_EQ(current_settings.time, 42);

    std::string cause;
    EXPECT_EQ(ReadSettings(file.path, &cause), FileReadStatus::Failed);
    EXPECT_EQ(cause, file.reason);
    EXPECT_EQ(current_settings.time, 100);  // the defaults

    // Saving first reads the old text to merge into it. If that fails the save must stop, since it
    // would otherwise drop whatever the file holds.
    EXPECT_FALSE(WriteSettings(file.path, &reason));
    EXPECT_EQ(reason, "cannot read \"" + file.path + "\": " + file.reason);
  }
  // Old text in `cause` has to be replaced by the new reason.
  std::string cause = "old";
  // A missing file is a status of its own, apart from Failed, so a caller can tell a first start
  // from a file it could not read.
  EXPECT_EQ(ReadSettings(scratch_.File("missing.tmb"), &cause), FileReadStatus::Missing);
  EXPECT_EQ(cause, "No such file or directory");
  scratch_.Write("run.tmb", std::string("[Animation]\ntime=7\n"));
  EXPECT_EQ(ReadSettings(scratch_.File("run.tmb"), &cause), FileReadStatus::Read);
  EXPECT_EQ(current_settings.time, 7);
}

// A settings file kept beside its pictures plays from any folder: a relative picture name that
// is not in the current folder is looked up beside the file the settings came from; one that is
// there keeps meaning what it always meant.
TEST_F(SettingsFileTest, PicturesAreFoundBesideTheSettingsFileWhenNotInTheCurrentFolder) {
  settings::PlayState play_state{};
  for (const char* folder : {"here", "art/sub"}) fs::create_directories(scratch_.File(folder));
  // Only the existence of these files matters for the lookup, so their content is a single letter.
  // both.png lies in two folders to show which one is preferred.
  for (const char* file : {"art/sheet.png", "art/both.png", "here/both.png", "art/sub/s.png"}) {
    scratch_.Write(file, std::string("x"));
  }
  const std::string walk = scratch_.Write(
      "art/walk.tmb", std::string("[Filename]\nanim=sheet.png\nbackground=both.png\n"));
  // Changes the current folder for the whole process. It is a local object, so it is undone before
  // the fixture removes the scratch folder.
  const test::ScopedCurrentFolder here(scratch_.File("here"));
  const struct {
    const char* name;
    std::string settings_file;
    std::string expected;
  } cases[] = {
      {"sheet.png", walk, scratch_.File("art/sheet.png")},
      {"sub/s.png", walk, scratch_.File("art/sub/s.png")},
      {"both.png", walk, "both.png"},
      {"none.png", walk, "none.png"},
      {"/elsewhere/sheet.png", walk, "/elsewhere/sheet.png"},
      {"", walk, ""},
      {"sheet.png", "", "sheet.png"},
      {"sheet.png", "walk.tmb", "sheet.png"},  // a settings file in the current folder
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PictureFilePath(c.name, c.settings_file), c.expected)
        << c.name << " from " << c.settings_file;
  }

  // Validation hands the found names to playback; the record keeps them as written.
  ReadSettings(walk);
  // Reading notes the file's path in a second global, which the picture lookup in validation
  // depends on.
  EXPECT_EQ(current_settings_file, walk);
  ASSERT_NE(ValidateSettings(settings::current_settings, play_state), 0);
  EXPECT_STREQ(play_state.anim_file, scratch_.File("art/sheet.png").c_str());
  EXPECT_STREQ(play_state.background_file, "both.png");
  // The record must keep the short name: a full path here would be written to the file on the next
  // save.
  EXPECT_STREQ(current_settings.anim, "sheet.png");
  // A file that cannot be read leaves the record, and where it came from, as they were.
  EXPECT_FALSE(ReadNamedSettings(scratch_.File("missing.tmb"), nullptr));
  EXPECT_EQ(current_settings_file, walk);
  // Settings from no file find their pictures from the current folder only.
  ReadBuiltInSettings();
  EXPECT_EQ(current_settings_file, "");
  // The current folder has no sheet.png and there is no settings file to look beside, so the name
  // must stay as it is.
  std::strcpy(current_settings.anim, "sheet.png");
  ASSERT_NE(ValidateSettings(settings::current_settings, play_state), 0);
  EXPECT_STREQ(play_state.anim_file, "sheet.png");
}

TEST_F(SettingsFileTest, FailedWritesReportAndLeaveEverythingAsItWas) {
  const std::string old_text = "[Animation]\ntime=5\n; hand-written\n";
  // The file does not exist, so this fills the record with the defaults and the failed saves have
  // full settings to write.
  ReadSettings("/nonexistent/for/defaults.ini");

  struct Case {
    const char* name;
    std::function<std::string()> prepare;  // returns the name to write
    std::function<void()> check;
  };
  // `prepare` builds the obstacle and returns the name to save to; `check` looks at the disk after
  // the failed save.
  const Case cases[] = {
      {"folder does not exist", [&] { return scratch_.File("gone/run.tmb"); },
       [&] { EXPECT_FALSE(fs::exists(scratch_.File("gone"))); }},
      {"path through a regular file",
       [&] {
         scratch_.Write("plain", "not a folder");
         return scratch_.File("plain/run.tmb");
       },
       [&] { EXPECT_EQ(scratch_.Read("plain"), "not a folder"); }},
      {"target is a folder",
       [&] {
         fs::create_directories(scratch_.File("folder"));
         scratch_.Write("folder/inside", old_text);
         return scratch_.File("folder");
       },
       [&] { EXPECT_EQ(scratch_.Read("folder/inside"), old_text); }},
      {"folder removed after the file was read",
       [&] {
         // The file is read while it exists and its folder is removed afterwards. The save must
         // not bring that folder back, unlike the settings folder, which is created when needed.
         fs::create_directories(scratch_.File("sub"));
         const std::string path = scratch_.Write("sub/run.tmb", old_text);
         ReadSettings(path);
         fs::remove_all(scratch_.File("sub"));
         return path;
       },
       [&] { EXPECT_FALSE(fs::exists(scratch_.File("sub"))); }},
      {"settings folder cannot be made",
       [&] {
         // The settings folder would have to lie inside "blocked", which is a regular file, so it
         // cannot be made.
         scratch_.Write("blocked", "x");
         ::setenv("XDG_CONFIG_HOME", scratch_.File("blocked").c_str(), 1);
         return std::string("tamblin.ini");
       },
       [&] {
         // This case changed the environment itself, so it also points the variable back at the
         // scratch folder for whatever follows.
         EXPECT_EQ(scratch_.Read("blocked"), "x");
         ::setenv("XDG_CONFIG_HOME", scratch_.File("config").c_str(), 1);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Runs before the save and not when the table is built, so each obstacle appears just for its
    // own case.
    const std::string name = c.prepare();
    std::string reason;
    EXPECT_FALSE(WriteSettings(name, &reason));
    EXPECT_FALSE(reason.empty());
    c.check();
  }
}

// The disk filling up in the middle of the write: the file size limit stops it the same way,
// and works for root too.
TEST_F(SettingsFileTest, FullDiskMidWriteKeepsTheOldFileWhole) {
  const std::string old_text = "[Animation]\ntime=5\n; hand-written and longer than the limit\n";
  const std::string path = scratch_.Write("run.tmb", old_text);
  ReadSettings(path);

  rlimit old_limit{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  rlimit small = old_limit;
  // The new text holds each default key and so is far longer than 64 bytes, which stops the write
  // partway. The soft limit alone is lowered, so the process may raise it again without special
  // rights.
  small.rlim_cur = 64;
  // Going over the limit sends this signal, which ends the process by default. Ignored, it lets
  // the write fail with an error that can be reported.
  const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  std::string reason;
  // The result is kept and checked after the limit is restored, so the test's own output is not
  // cut off by it.
  const bool written = WriteSettings(path, &reason);
  ::setrlimit(RLIMIT_FSIZE, &old_limit);
  std::signal(SIGXFSZ, old_handler);

  EXPECT_FALSE(written);
  // The reason must name the file, so that a user can tell which save failed.
  EXPECT_NE(reason.find("run.tmb"), std::string::npos) << reason;
  EXPECT_EQ(scratch_.Read("run.tmb"), old_text);
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(scratch_.path())) {
    left.push_back(entry.path().filename().string());
  }
  // A partly written helper file must be removed as well; the old file is the one entry allowed to
  // remain.
  EXPECT_EQ(left, std::vector<std::string>{"run.tmb"});
}

TEST_F(SettingsFileTest, ReadOnlyFolderKeepsTheOldFile) {
  if (::geteuid() == 0) {
    GTEST_SKIP() << "permission bits do not stop root; FullDiskMidWriteKeepsTheOldFileWhole "
                    "covers the failed write";
  }
  const std::string old_text = "[Animation]\ntime=5\n";
  const std::string path = scratch_.Write("run.tmb", old_text);
  // The folder can still be read and entered, but nothing can be created or renamed in it. The
  // file's own bits stay as they were, so it is the folder that stops the save.
  fs::permissions(scratch_.path(), fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_FALSE(WriteSettings(path));
  // Given back before the content check, and so that the scratch folder can be emptied at the end.
  fs::permissions(scratch_.path(), fs::perms::owner_all);
  EXPECT_EQ(scratch_.Read("run.tmb"), old_text);
}

TEST_F(SettingsFileTest, ReplacingKeepsALinkAndThePermissionBits) {
  const std::string real = scratch_.Write("real.tmb", "[Colors]\npalette=1\n");
  // Bits unlike those a new file normally gets (0640), so a save that forgot to carry them over
  // would show.
  fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  fs::create_symlink(real, scratch_.File("link.tmb"));
  ReadSettings(scratch_.File("link.tmb"));
  ASSERT_TRUE(WriteSettings(scratch_.File("link.tmb")));
  // Saving through the link must replace the file it points to. Replacing the link's own name
  // would leave real.tmb with its old text and turn the link into a plain file.
  EXPECT_TRUE(fs::is_symlink(scratch_.File("link.tmb")));
  EXPECT_EQ(scratch_.Read("real.tmb"),
            "[Colors]\npalette=1\n" + NewFile({}, {"Filename", "Animation", "Window", "Frames"}));
  EXPECT_EQ(fs::status(real).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

}  // namespace
}  // namespace tamblin::settings
