/*
 * Runs the settings dialog against fakes: a scripted host plays one callback for each dialog
 * opened, a fake chooser hands out queued answers and a sink records the message boxes. A test
 * queues its scripts and answers in the order they will be used, then calls one of the functions
 * that run the dialog. The outcome is read from the global current_settings, from play_state and
 * from the default file, which a later run reads back. Typed text reaches current_settings only
 * when the dialog reads its controls, so many checks depend on when that happens.
 */
#include "dialog/settings_dialog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "dialog/about_dialog.h"
#include "dialog/control_ids.h"
#include "dialog/dialog_tables.h"
#include "dialog/file_filter.h"
#include "dialog_test_fixture.h"
#include "form/show_modal_dialog.h"
#include "settings/play_state.h"
#include "settings/settings_file.h"

namespace tamblin::dialog {
namespace {

using namespace form;

namespace fs = std::filesystem;
using settings::current_settings;
using test::FakeDialogWindow;

class SettingsDialogTest : public test::DialogTest {
 protected:
  // Scripts are used up in the order queued, one for each dialog shown. A dialog opened from
  // within a running script takes the next one, so its script is queued after that of its opener.
  void Pass(test::ScriptedDialogHost::Script script) { host.scripts.push_back(std::move(script)); }

  test::ScriptedDialogHost host;
  test::FakeFileChooser chooser;
  settings::PlayState play_state{};
};

// Both ways of leaving keep the edits for the next start.
class LeaveDialogTest : public SettingsDialogTest, public ::testing::WithParamInterface<bool> {};

TEST_P(LeaveDialogTest, SavesEditsToDefaultFileAndShowsThemNextTime) {
  const bool by_close_box = GetParam();
  Pass([&](FakeDialogWindow& dialog) {
    EXPECT_EQ(dialog.GetItemText(kTime), "100");  // first start: the defaults
    dialog.Type(kStartX, "-20");
    dialog.Type(kTime, "250");
    // The click toggles the box; the second run expects to find it unchecked.
    dialog.Click(kChangeFrame);
    if (by_close_box)
      dialog.CloseBox();
    else
      dialog.Click(kExit);
    // Tests only the close-box way, where drops must be switched off by now. After Exit the
    // condition is false whatever accepts_drops holds.
    EXPECT_FALSE(dialog.accepts_drops && by_close_box);
  });
  // The result is 0 when the user leaves and 1 when playback is to start.
  EXPECT_EQ(RunSettingsDialog(nullptr, play_state), 0);
  EXPECT_EQ(start_requested, 0);
  EXPECT_TRUE(std::filesystem::exists(DefaultFile()));

  Pass([](FakeDialogWindow& dialog) {
    EXPECT_EQ(dialog.GetItemText(kStartX), "-20");
    EXPECT_EQ(dialog.GetItemText(kTime), "250");
    EXPECT_FALSE(dialog.IsButtonChecked(kChangeFrame));
    dialog.Click(kExit);
  });
  EXPECT_EQ(RunSettingsDialog(nullptr, play_state), 0);
  EXPECT_TRUE(sink.boxes.empty());
}

// False leaves by the Exit button, true by the close box.
INSTANTIATE_TEST_SUITE_P(ExitAndCloseBox, LeaveDialogTest, ::testing::Values(false, true));

TEST_F(SettingsDialogTest, RefusedStartBringsTheDialogBackWithTheValuesEntered) {
  // The default file names no frame sheet.
  settings::ReadDefaultSettings();
  current_settings.anim[0] = '\0';
  // The bare name ends up at the default file's place, so the run below starts from these
  // settings.
  ASSERT_TRUE(settings::WriteSettings("tamblin.ini"));
  Pass([](FakeDialogWindow& dialog) {
    ASSERT_EQ(dialog.GetItemText(kAnimName), "");
    dialog.Type(kTime, "77");
    dialog.Click(kStart);
  });
  // The same RunSettingsDialog call plays this second script: a refused start loops back to a new
  // dialog. The 77 gets here through the default file, which the refused pass wrote.
  Pass([](FakeDialogWindow& dialog) {
    EXPECT_EQ(dialog.GetItemText(kAnimName), "");
    EXPECT_EQ(dialog.GetItemText(kTime), "77");
    dialog.Click(kExit);
  });
  EXPECT_EQ(RunSettingsDialog(nullptr, play_state), 0);
  EXPECT_EQ(sink.Lines(), std::vector<std::string>{"ERROR: No anim filename"});
}

TEST_F(SettingsDialogTest, NoneThenStartPlaysWithoutBackgroundAndShowsNoneAgain) {
  Pass([](FakeDialogWindow& dialog) {
    EXPECT_EQ(dialog.GetItemText(kBackgroundName), "Tropen.bmp");
    dialog.Click(kNone);
    EXPECT_EQ(dialog.GetItemText(kBackgroundName), "<none>");
    dialog.Click(kStart);
  });
  EXPECT_EQ(RunSettingsDialog(nullptr, play_state), 1);
  EXPECT_STREQ(play_state.background_file, "");
  EXPECT_STREQ(play_state.anim_file, "Gehen.pcx");

  // The empty name has to survive saving and reading; if it were taken for a missing value, the
  // default "Tropen.bmp" would be back.
  Pass([](FakeDialogWindow& dialog) {
    EXPECT_EQ(dialog.GetItemText(kBackgroundName), "<none>");
    dialog.Click(kExit);
  });
  EXPECT_EQ(RunSettingsDialog(nullptr, play_state), 0);
}

// Text that is no number for its field reads as 0 instead of raising an error: "abc" gives 0, and
// so does "-5" in the unsigned width, while the signed start position takes "-35" as it is.
TEST_F(SettingsDialogTest, EditFieldsReadAsThePlatformReadsNumbers) {
  Pass([](FakeDialogWindow& dialog) {
    dialog.Type(kTime, "abc");
    dialog.Type(kStartX, "-35");
    dialog.Type(kWidth, "-5");  // no sign in an unsigned field
    dialog.Type(kBackcol, "300");
    dialog.Click(kKeypress);
    dialog.Click(kExit);
  });
  RunSettingsDialog(nullptr, play_state);
  EXPECT_EQ(current_settings.time, 0);
  EXPECT_EQ(current_settings.start_x, -35);
  EXPECT_EQ(current_settings.width, 0);
  // Reading does not limit the value to a range: 300 typed is 300 kept.
  EXPECT_EQ(current_settings.backcol, 300);
  EXPECT_EQ(current_settings.key, 1);
}

// Checking a button in one group also clears the other group, so the click handler has to check
// the other group's button again from current_settings. For that reason a radio click updates
// current_settings at once, unlike typed text, which waits until the controls are read.
TEST_F(SettingsDialogTest, RadioClickCorrectsTheOtherGroup) {
  Pass([](FakeDialogWindow& dialog) {
    const auto play = {kPlayStandard, kPlayReverse, kPlayPingPong};
    const auto colours = {kPaletteFromAnim, kPaletteSystem, kPaletteMatchHalftone,
                          kPaletteHalftone};
    // Checks gives one digit for each id in the order listed, 1 for checked; "0010" means that the
    // third button, kPaletteMatchHalftone, is on.
    ASSERT_EQ(dialog.Checks(play), "100");
    ASSERT_EQ(dialog.Checks(colours), "0010");

    dialog.Click(kPlayPingPong);
    EXPECT_EQ(current_settings.reverse, 2);
    EXPECT_EQ(dialog.Checks(play), "001");
    EXPECT_EQ(dialog.Checks(colours), "0010");

    dialog.Click(kPaletteHalftone);
    EXPECT_EQ(current_settings.palette, 3);
    EXPECT_EQ(dialog.Checks(play), "001");
    EXPECT_EQ(dialog.Checks(colours), "0001");

    // Clicking the checked button keeps it checked.
    dialog.Click(kPaletteHalftone);
    EXPECT_EQ(dialog.Checks(play), "001");
    EXPECT_EQ(dialog.Checks(colours), "0001");
    dialog.Click(kExit);
  });
  RunSettingsDialog(nullptr, play_state);
}

TEST_F(SettingsDialogTest, GroupWithoutValidValueIsLeftAsItIsUntilAClick) {
  // Both values lie outside their groups: the play buttons were seen to stand for values up to 2
  // and the palette buttons for values up to 3, so neither 5 nor -1 has a button.
  const std::string odd =
      scratch.Write("odd.tmb", "[Animation]\nreverse=5\n[Colors]\npalette=-1\n");
  // An answer holds whether a file was chosen and its name, then optionally an error code and
  // whether the user agrees to replace an existing file.
  chooser.answers.push_back({true, odd});
  Pass([](FakeDialogWindow& dialog) {
    const auto play = {kPlayStandard, kPlayReverse, kPlayPingPong};
    const auto colours = {kPaletteFromAnim, kPaletteSystem, kPaletteMatchHalftone,
                          kPaletteHalftone};
    // Moves the play group off its initial "100", so that the "010" after loading can only be the
    // state left by this click.
    dialog.Click(kPlayReverse);
    dialog.Click(kLoadSettings);
    // The value is kept as read, not corrected to a valid one; only the display has no button for
    // it.
    EXPECT_EQ(current_settings.reverse, 5);
    EXPECT_EQ(dialog.Checks(play), "010");  // stale, as the user last saw it
    EXPECT_EQ(dialog.Checks(colours), "0010");
    dialog.Click(kPaletteFromAnim);
    // The one-group click cleared the play buttons and reverse 5 has none to check.
    EXPECT_EQ(dialog.Checks(play), "000");
    EXPECT_EQ(dialog.Checks(colours), "1000");
    dialog.Click(kExit);
  });
  RunSettingsDialog(nullptr, play_state);
}

// Of the dropped files only the first counts: a picture becomes the animation, anything else
// is read as a settings file.
TEST_F(SettingsDialogTest, DropTakesAPictureAsTheAnimationAndOtherFilesAsSettings) {
  const std::string first = scratch.Write("first.tmb", "[Colors]\npalette=0\n");
  const std::string second = scratch.Write("second.tmb", "[Colors]\npalette=1\n");
  const std::string picture = scratch.Write("sheet.pcx", std::string("\x0a\x05\x01\x08", 4));
  const std::string notes = scratch.Write("notes.txt", "[Colors]\npalette=3\n");
  Pass([&](FakeDialogWindow& dialog) {
    // The two settings files differ in their palette, so 0 proves that the first was read and the
    // second was not read after it.
    dialog.Drop({first, second, picture});
    EXPECT_EQ(current_settings.palette, 0);
    EXPECT_TRUE(dialog.IsButtonChecked(kPaletteFromAnim));

    dialog.Type(kTime, "5");
    dialog.Click(kNone);
    // The picture now comes first, so only the animation name changes: the typed time and the
    // cleared background stay, and first.tmb behind it is ignored.
    dialog.Drop({picture, first});
    EXPECT_EQ(dialog.GetItemText(kAnimName), picture);
    // A drop stores the name at once, before the controls are next read.
    EXPECT_STREQ(current_settings.anim, picture.c_str());
    EXPECT_EQ(current_settings.palette, 0);
    EXPECT_EQ(dialog.GetItemText(kTime), "5");
    EXPECT_EQ(dialog.GetItemText(kBackgroundName), "<none>");

    // A settings file needs no special extension. This one gives no time, so the default 100
    // replaces the typed 5: reading a file starts from defaults, not from what is shown.
    dialog.Drop({notes});
    EXPECT_EQ(current_settings.palette, 3);
    EXPECT_EQ(dialog.GetItemText(kTime), "100");
    dialog.Click(kExit);
  });
  RunSettingsDialog(nullptr, play_state);
  EXPECT_TRUE(sink.boxes.empty());
}

// A settings file that cannot be read, whether loaded, dropped or named on the command line,
// is reported and changes nothing, so the default file is never saved over with defaults.
TEST_F(SettingsDialogTest, UnreadableSettingsFileIsReportedAndChangesNothing) {
  const std::string missing = scratch.File("missing.tmb");
  const std::string box =
      "ERROR: Could not read settings from " + missing + ": No such file or directory";
  // A folder with a settings file's name exists but cannot be read as a file, which gives a
  // different reason from a missing one.
  fs::create_directories(scratch.File("folder.tmb"));
  chooser.answers.push_back({true, missing});
  Pass([&](FakeDialogWindow& dialog) {
    dialog.Type(kTime, "55");
    dialog.Click(kLoadSettings);
    dialog.Drop({missing});
    dialog.Drop({scratch.File("folder.tmb")});
    // If the failed reads had reset the settings and refreshed the controls, this would be 100
    // again.
    EXPECT_EQ(dialog.GetItemText(kTime), "55");
    EXPECT_STREQ(current_settings.anim, "Gehen.pcx");
    dialog.Click(kExit);
  });
  RunSettingsDialog(nullptr, play_state);
  // Three failed attempts give three boxes in order: the chosen file, the same file dropped, then
  // the folder.
  EXPECT_EQ(sink.Lines(),
            (std::vector<std::string>{box, box,
                                      "ERROR: Could not read settings from " +
                                          scratch.File("folder.tmb") + ": not a regular file"}));
  EXPECT_EQ(current_settings.time, 55);

  // Named on the command line: the first pass shows the default file's values, and closing
  // writes them back unchanged.
  sink.boxes.clear();
  Pass([](FakeDialogWindow& dialog) {
    EXPECT_EQ(dialog.GetItemText(kTime), "55");
    dialog.Click(kExit);
  });
  EXPECT_EQ(RunSettingsDialogWithFile(missing, play_state), 0);
  EXPECT_EQ(sink.Lines(), (std::vector<std::string>{box}));
  // Cleared first, so that the 55 below can only come from the default file and not from values
  // left in memory.
  current_settings = settings::Settings{};
  settings::ReadDefaultSettings();
  EXPECT_EQ(current_settings.time, 55);
  // Leaving the dialog must not create the named file either.
  EXPECT_FALSE(fs::exists(missing));
}

TEST_F(SettingsDialogTest, LoadOfFileWithoutWindowSectionGivesWindowDefaults) {
  const std::string file = scratch.Write("partial.tmb", "[Filename]\nanim=walk.bmp\n");
  chooser.answers.push_back({true, file});
  // These fields are moved off their defaults first, so that the values after loading show a reset
  // and not merely untouched controls.
  Pass([](FakeDialogWindow& dialog) {
    dialog.Type(kWidth, "123");
    dialog.Type(kHeight, "45");
    dialog.Type(kBackcol, "7");
    dialog.Click(kOutputDouble);
    dialog.Click(kLoadSettings);
    EXPECT_EQ(dialog.GetItemText(kWidth), "640");
    EXPECT_EQ(dialog.GetItemText(kHeight), "480");
    EXPECT_EQ(dialog.GetItemText(kBackcol), "0");
    EXPECT_FALSE(dialog.IsButtonChecked(kOutputDouble));
    EXPECT_EQ(dialog.GetItemText(kAnimName), "walk.bmp");
    dialog.Click(kExit);
  });
  RunSettingsDialog(nullptr, play_state);
  EXPECT_EQ(current_settings.width, 640);
  EXPECT_EQ(current_settings.output_double, 0);
}

// Saving reads the controls before it writes, so typed text that is not yet in current_settings
// still reaches the file. The name "saved" has no extension and must not be given one.
TEST_F(SettingsDialogTest, SaveWritesTheShownValuesUnderExactlyTheChosenName) {
  const std::string file = scratch.File("saved");
  chooser.answers.push_back({true, file});
  Pass([](FakeDialogWindow& dialog) {
    dialog.Type(kTime, "321");
    dialog.Type(kAcceleratorY, "-4");
    dialog.Click(kSaveSettings);
    dialog.Click(kExit);
  });
  RunSettingsDialog(nullptr, play_state);
  ASSERT_TRUE(std::filesystem::exists(file));
  // Wipes the values left in memory, so the checks below see only what the file holds.
  current_settings = settings::Settings{};
  settings::ReadSettings(file);
  EXPECT_EQ(current_settings.time, 321);
  EXPECT_EQ(current_settings.accelerator_y, -4);
  EXPECT_TRUE(sink.boxes.empty());
}

// Saving over an existing file happens only when the user agrees to replace it.
TEST_F(SettingsDialogTest, SaveOverAnExistingFileAsksAndKeepsItWhenTheUserSaysNo) {
  const std::string file = scratch.Write("run.tmb", "[Animation]\ntime=7\n");
  // Two answers for the same name: the user first refuses to replace the file, then agrees.
  chooser.answers.push_back({true, file, 0, false});
  chooser.answers.push_back({true, file, 0, true});
  Pass([&](FakeDialogWindow& dialog) {
    dialog.Type(kTime, "321");
    dialog.Click(kSaveSettings);
    // Has to be checked between the two clicks, because the second one overwrites the file.
    EXPECT_EQ(scratch.Read("run.tmb"), "[Animation]\ntime=7\n");
    dialog.Click(kSaveSettings);
    dialog.Click(kExit);
  });
  RunSettingsDialog(nullptr, play_state);
  // Both saves must have asked; the earlier refusal is not remembered and neither is the file
  // name.
  EXPECT_EQ(chooser.asked_to_replace, (std::vector<std::string>{file, file}));
  EXPECT_NE(scratch.Read("run.tmb").find("time=321\n"), std::string::npos);
  EXPECT_TRUE(sink.boxes.empty());
}

TEST_F(SettingsDialogTest, SaveThatCannotWriteNamesTheFileAndReason) {
  const std::string file = scratch.File("no/such/folder/x.tmb");
  chooser.answers.push_back({true, file});
  Pass([](FakeDialogWindow& dialog) {
    dialog.Click(kSaveSettings);
    dialog.Click(kExit);
  });
  RunSettingsDialog(nullptr, play_state);
  ASSERT_EQ(sink.boxes.size(), 1u);
  EXPECT_EQ(sink.boxes[0].caption, "ERROR");
  // Only the start of the text is compared, as the reason comes from the system and its wording
  // may vary. The size check below makes sure that some reason follows.
  const std::string prefix = "Could not save settings to " + file + ": ";
  EXPECT_EQ(sink.boxes[0].text.substr(0, prefix.size()), prefix);
  EXPECT_GT(sink.boxes[0].text.size(), prefix.size());
}

// Each chooser button asks with its own title, filter and direction, owned by the dialog.
TEST_F(SettingsDialogTest, ChooserButtonsAskForTheirKindOfFile) {
  struct Use {
    int button;
    const char* title;
    std::span<const FileFilter> filter;
    bool save;
  };
  const Use uses[] = {
      {kBrowseAnim, "Open Animation", AnimationFilter(), false},
      {kBrowseBackground, "Open Background-Picture", PictureFilter(), false},
      {kLoadSettings, "Load Settings", SettingsFilter(), false},
      {kSaveSettings, "Save Settings", SettingsFilter(), true},
  };
  // Every chooser is cancelled, so no click loads or saves anything that could influence the next
  // one. Each button uses up one answer.
  for (std::size_t i = 0; i < std::size(uses); ++i) chooser.answers.push_back({false, ""});
  FakeDialogWindow* shown = nullptr;
  Pass([&](FakeDialogWindow& dialog) {
    shown = &dialog;
    for (const Use& use : uses) dialog.Click(use.button);
    dialog.Click(kExit);
    // Checked inside the script, while the dialog and its handle still exist. The size is asserted
    // first because the loop indexes asked.
    ASSERT_EQ(chooser.asked.size(), std::size(uses));
    for (std::size_t i = 0; i < std::size(uses); ++i) {
      SCOPED_TRACE(uses[i].title);
      EXPECT_EQ(chooser.asked[i].title, uses[i].title);
      // Comparing addresses requires the very same filter table, not just an equal one.
      EXPECT_EQ(chooser.asked[i].filter.data(), uses[i].filter.data());
      EXPECT_EQ(chooser.asked[i].save, uses[i].save);
      EXPECT_EQ(chooser.asked[i].owner, dialog.Handle());
    }
  });
  RunSettingsDialog(nullptr, play_state);
}

// The chosen name goes into the control and from there into current_settings on Exit, with the
// path unchanged.
TEST_F(SettingsDialogTest, ChosenPicturesAreShownAndKept) {
  chooser.answers.push_back({true, "/pictures/walk.pcx"});
  chooser.answers.push_back({true, "/pictures/jungle.bmp"});
  Pass([](FakeDialogWindow& dialog) {
    dialog.Click(kBrowseAnim);
    dialog.Click(kBrowseBackground);
    EXPECT_EQ(dialog.GetItemText(kAnimName), "/pictures/walk.pcx");
    EXPECT_EQ(dialog.GetItemText(kBackgroundName), "/pictures/jungle.bmp");
    dialog.Click(kExit);
  });
  RunSettingsDialog(nullptr, play_state);
  EXPECT_STREQ(current_settings.anim, "/pictures/walk.pcx");
  EXPECT_STREQ(current_settings.background, "/pictures/jungle.bmp");
}

TEST_F(SettingsDialogTest, CancelledOrFailedChooserChangesNothing) {
  // One answer for each click below: browsing is cancelled, loading fails with code 2 and saving
  // with 12291. Only the two failures lead to a box, and the save failure uses the same wording as
  // the load failure.
  chooser.answers.push_back({false, ""});     // cancel
  chooser.answers.push_back({false, "", 2});  // failure
  chooser.answers.push_back({false, "", 12291});
  Pass([](FakeDialogWindow& dialog) {
    dialog.Type(kTime, "42");
    dialog.Click(kBrowseAnim);
    dialog.Click(kLoadSettings);
    dialog.Click(kSaveSettings);
    EXPECT_EQ(dialog.GetItemText(kAnimName), "Gehen.pcx");
    EXPECT_EQ(dialog.GetItemText(kTime), "42");
    EXPECT_EQ(current_settings.time, 100);  // not read back by a save that did not happen
    dialog.Click(kExit);
  });
  RunSettingsDialog(nullptr, play_state);
  EXPECT_STREQ(current_settings.anim, "Gehen.pcx");
  EXPECT_EQ(sink.Lines(),
            (std::vector<std::string>{"ERROR: GetOpenFileName returns Error #2",
                                      "ERROR: GetOpenFileName returns Error #12291"}));
  // Lines() starts this box with a plain "ERROR: ", so the longer caption can only be checked on
  // the box itself.
  EXPECT_EQ(sink.boxes[0].caption, "ERROR Open File");
}

TEST_F(SettingsDialogTest, KeyCommandsAndUnknownIdsDoNothing) {
  Pass([](FakeDialogWindow& dialog) {
    dialog.Type(kTime, "9");
    // The Enter and Escape commands must not close the dialog, and kAboutOk, which belongs to the
    // About dialog, has no effect here either.
    for (int id : {kEnterKeyCommand, kEscapeKeyCommand, 999, kAboutOk}) {
      dialog.Command(id);
      EXPECT_FALSE(dialog.ended) << id;
    }
    // Still the default: none of the commands made the dialog read its controls, where "9" is
    // waiting.
    EXPECT_EQ(current_settings.time, 100);
    dialog.Click(kExit);
  });
  RunSettingsDialog(nullptr, play_state);
}

TEST_F(SettingsDialogTest, AboutOpensWithTheKeptOwnerAndChangesNothing) {
  // Only the address matters: it serves as an owner value that can be recognised later.
  int owner_marker = 0;
  Pass([](FakeDialogWindow& dialog) {
    dialog.Type(kTime, "61");
    dialog.Click(kAbout);
    EXPECT_EQ(dialog.GetItemText(kTime), "61");
    EXPECT_FALSE(dialog.ended);
    dialog.Click(kExit);
  });
  // Runs in the middle of the script above, when kAbout is clicked; the first script goes on once
  // this dialog has ended.
  Pass([](FakeDialogWindow& about) {
    EXPECT_STREQ(about.dialog_template().caption, "About");
    about.Command(kEnterKeyCommand);
    EXPECT_FALSE(about.ended);
    about.Click(kAboutOk);
    EXPECT_EQ(about.result, 0);
  });
  RunSettingsDialog(&owner_marker, play_state);
  EXPECT_EQ(host.shown, (std::vector<std::string>{"DIALOG_1", "DIALOG_3"}));
  // The About dialog gets the owner passed to RunSettingsDialog and not the settings dialog,
  // whereas the file choosers are owned by the settings dialog.
  EXPECT_EQ(host.owners, (std::vector<OwnerWindow>{&owner_marker, &owner_marker}));
  EXPECT_EQ(current_settings.time, 61);
}

TEST_F(SettingsDialogTest, FramesDialogShowsTheSectionListsTheSheetsTagsAndTakesOkOnly) {
  // A minimal sheet with one frame and two tags, "idle" and "walk". The tag set below, "gone", is
  // deliberately not among them.
  const std::string json =
      scratch.Write("walk.json",
                    "{\"frames\": {\"a\": {\"frame\": {\"x\": 0, \"y\": 0, \"w\": 1, \"h\": 1}}},"
                    " \"meta\": {\"image\": \"walk.png\", \"frameTags\": ["
                    "{\"name\": \"idle\", \"from\": 0, \"to\": 0}, {\"name\": \"walk\", \"from\": "
                    "0, \"to\": 0}]}}");
  Pass([&](FakeDialogWindow& dialog) {
    // Set inside the script, because RunSettingsDialog fills current_settings before the dialog is
    // shown and would replace values set earlier.
    std::strcpy(current_settings.anim, json.c_str());
    std::strcpy(current_settings.tag, "gone");
    current_settings.cell_width = 16;
    dialog.Click(kFramesButton);  // changed and taken
    dialog.Click(kFramesButton);  // changed and cancelled
    dialog.Click(kExit);
  });
  Pass([](FakeDialogWindow& frames) {
    EXPECT_STREQ(frames.dialog_template().name, "DIALOG_FRAMES");
    // A tag the sheet lacks is listed too, so that it is not lost by opening the dialog.
    EXPECT_EQ(frames.ListItems(kTagList),
              (std::vector<std::string>{"(all frames)", "idle", "walk", "gone"}));
    EXPECT_EQ(frames.GetItemText(kTagList), "gone");
    // Border layout and durations are on, grid is off. The two layout buttons exclude each other,
    // so the click on grid below also turns border off.
    EXPECT_EQ(frames.Checks({kLayoutBorder, kLayoutGrid, kDurations}), "101");
    EXPECT_EQ(frames.GetItemText(kCellWidth), "16");
    frames.Click(kLayoutGrid);
    frames.Type(kCellHeight, "24");
    frames.Type(kCount, "7");
    frames.SetItemText(kTagList, "walk");
    frames.Click(kDurations);
    frames.Command(kEnterKeyCommand);
    EXPECT_FALSE(frames.ended);
    frames.Click(kFramesOk);
  });
  // Opens with what OK took the first time. The changes made here are dropped by Cancel, so the
  // final settings must still say "grid" and "walk".
  Pass([](FakeDialogWindow& frames) {
    EXPECT_EQ(frames.Checks({kLayoutBorder, kLayoutGrid, kDurations}), "010");
    EXPECT_EQ(frames.GetItemText(kTagList), "walk");
    frames.Click(kLayoutBorder);
    frames.SetItemText(kTagList, "(all frames)");
    frames.Click(kFramesCancel);
  });
  RunSettingsDialog(nullptr, play_state);
  EXPECT_EQ(host.shown, (std::vector<std::string>{"DIALOG_1", "DIALOG_FRAMES", "DIALOG_FRAMES"}));
  EXPECT_STREQ(current_settings.layout, "grid");
  EXPECT_EQ(current_settings.cell_width, 16);
  EXPECT_EQ(current_settings.cell_height, 24);
  EXPECT_EQ(current_settings.count, 7);
  EXPECT_STREQ(current_settings.tag, "walk");
  EXPECT_EQ(current_settings.durations, 0);
  // The default file holds what the Frames dialog took.
  settings::ReadDefaultSettings();
  EXPECT_STREQ(current_settings.tag, "walk");
  EXPECT_STREQ(current_settings.layout, "grid");
}

// An .aseprite sheet lists its tags, quietly none when it cannot be read, and the layers field
// takes the names as typed.
TEST_F(SettingsDialogTest, FramesDialogListsAnAsepriteFilesTagsAndTakesItsLayers) {
  // The build supplies the source folder. The tag names expected below are those stored in this
  // sample, so changing the sample's tags means changing the list too.
  const std::string sample = std::string(TAMBLIN_SOURCE_DIR) + "/samples/walk_layers.aseprite";
  const std::string broken = scratch.Write("broken.aseprite", "not one");
  Pass([&](FakeDialogWindow& dialog) {
    std::strcpy(current_settings.anim, sample.c_str());
    std::strcpy(current_settings.layers, "figure");
    dialog.Click(kFramesButton);
    // The sheet is swapped between two openings, which shows that the tag list is built anew each
    // time the dialog opens.
    std::strcpy(current_settings.anim, broken.c_str());
    dialog.Click(kFramesButton);
    dialog.Click(kExit);
  });
  Pass([](FakeDialogWindow& frames) {
    EXPECT_EQ(
        frames.ListItems(kTagList),
        (std::vector<std::string>{"(all frames)", "walk", "walk back", "idle", "idle reverse"}));
    EXPECT_EQ(frames.GetItemText(kLayers), "figure");
    frames.Type(kLayers, "figure, shadow");
    frames.Click(kFramesOk);
  });
  Pass([](FakeDialogWindow& frames) {
    EXPECT_EQ(frames.ListItems(kTagList), (std::vector<std::string>{"(all frames)"}));
    // The layers typed in the first dialog are still there although the sheet is now another one;
    // the field does not depend on what the sheet offers.
    EXPECT_EQ(frames.GetItemText(kLayers), "figure, shadow");
    frames.Click(kFramesCancel);
  });
  RunSettingsDialog(nullptr, play_state);
  EXPECT_STREQ(current_settings.layers, "figure, shadow");
  EXPECT_TRUE(sink.boxes.empty());
}

// "View..." shows the zoom, the status strip, the pixel grid and the onion skin's frames and
// takes them with OK only; Start then writes them into the default file with everything else.
TEST_F(SettingsDialogTest, ViewDialogShowsTheZoomAndTheStatusStripAndTakesOkOnly) {
  Pass([](FakeDialogWindow& dialog) {
    // Set after the settings have been read, so the first View dialog starts from zoom 2 with the
    // status strip off.
    current_settings.zoom = 2;
    current_settings.status = 0;
    dialog.Click(kViewButton);  // changed and taken
    dialog.Click(kViewButton);  // changed and cancelled
    dialog.Click(kViewButton);  // a zoom beyond 8, taken
    dialog.Click(kViewButton);  // closed by its close box
    dialog.Click(kExit);
  });
  Pass([](FakeDialogWindow& view) {
    EXPECT_STREQ(view.dialog_template().name, "DIALOG_VIEW");
    EXPECT_EQ(view.GetItemText(kViewZoom), "2");
    EXPECT_EQ(view.Checks({kViewStatus, kViewGrid}), "00");
    EXPECT_EQ(view.GetItemText(kViewOnion), "1,1");
    view.Type(kViewZoom, "5");
    view.Click(kViewStatus);
    view.Click(kViewGrid);
    view.Type(kViewOnion, "2,0");
    view.Command(kEnterKeyCommand);
    EXPECT_FALSE(view.ended);
    view.Click(kViewOk);
    // OK ends the dialog with 1, the close box with 0; the caller can tell from this whether
    // values were taken.
    EXPECT_EQ(view.result, 1);
  });
  Pass([](FakeDialogWindow& view) {
    EXPECT_EQ(view.GetItemText(kViewZoom), "5");
    EXPECT_EQ(view.Checks({kViewStatus, kViewGrid}), "11");
    EXPECT_EQ(view.GetItemText(kViewOnion), "2,0");
    // All four values are changed and then cancelled. That status and grid end as 1 and the onion
    // skin as "2,0" proves that none of this got through.
    view.Type(kViewZoom, "3");
    view.Click(kViewStatus);
    view.Click(kViewGrid);
    view.Type(kViewOnion, "4,4");
    view.Click(kViewCancel);
  });
  Pass([](FakeDialogWindow& view) {
    // OK accepts a zoom of 12 without complaint but limits it to 8, as the next dialog shows.
    view.Type(kViewZoom, "12");
    view.Click(kViewOk);
  });
  Pass([](FakeDialogWindow& view) {
    EXPECT_EQ(view.GetItemText(kViewZoom), "8");
    // Dropped by the close box: the zoom stays 8 and does not become 1.
    view.Type(kViewZoom, "1");
    view.CloseBox();
    EXPECT_EQ(view.result, 0);
  });
  RunSettingsDialog(nullptr, play_state);
  EXPECT_EQ(host.shown, (std::vector<std::string>{"DIALOG_1", "DIALOG_VIEW", "DIALOG_VIEW",
                                                  "DIALOG_VIEW", "DIALOG_VIEW"}));
  EXPECT_EQ(current_settings.zoom, 8);
  EXPECT_EQ(current_settings.status, 1);
  // Replaces the values in memory with those in the default file, so the checks that follow cover
  // what Exit wrote.
  settings::ReadDefaultSettings();
  EXPECT_EQ(current_settings.zoom, 8);
  EXPECT_EQ(current_settings.status, 1);
  EXPECT_EQ(current_settings.grid, 1);
  EXPECT_STREQ(current_settings.onion, "2,0");
}

// The View dialog's backdrop: one of two buttons and the colour as typed, taken with OK.
TEST_F(SettingsDialogTest, ViewDialogTakesTheBackdropAndItsColour) {
  Pass([](FakeDialogWindow& dialog) {
    dialog.Click(kViewButton);
    dialog.Click(kExit);
  });
  Pass([](FakeDialogWindow& view) {
    EXPECT_EQ(view.Checks({kViewBackdropColour, kViewBackdropChecker}), "10");
    EXPECT_EQ(view.GetItemText(kViewBackdropColourText), "#000000");
    // The two buttons exclude each other, so the marks change from "10" to "01" with one click.
    view.Click(kViewBackdropChecker);
    EXPECT_EQ(view.Checks({kViewBackdropColour, kViewBackdropChecker}), "01");
    view.Type(kViewBackdropColourText, "#336699");
    view.Click(kViewOk);
  });
  RunSettingsDialog(nullptr, play_state);
  EXPECT_STREQ(current_settings.backdrop, "checker");
  // The colour is kept even while the checker pattern is selected. It is stored as text, the way
  // it was typed.
  EXPECT_STREQ(current_settings.backdrop_colour, "#336699");
}

TEST_F(SettingsDialogTest, AboutClosesByItsCloseBox) {
  // Drives the dialog procedure directly, with no host or script, so the InitDialog message has to
  // be sent by hand.
  test::FakeDialogWindow about(DIALOG_3, AboutDlgProc);
  EXPECT_TRUE(AboutDlgProc(about, {DialogMessageKind::InitDialog, 0, {}}));
  about.CloseBox();
  EXPECT_TRUE(about.ended);
  EXPECT_EQ(about.result, 0);
}

TEST_F(SettingsDialogTest, DialogThatCannotBeMadeIsReported) {
  host.fail_dialogs = true;
  // With no dialog shown and no start requested there is nothing to play, so the result is 0. The
  // default file is written all the same.
  EXPECT_EQ(RunSettingsDialog(nullptr, play_state), 0);
  EXPECT_EQ(sink.Lines(), std::vector<std::string>{"ERROR: Can not open dialog box"});
  EXPECT_TRUE(std::filesystem::exists(DefaultFile()));
}

// ShowModalDialog keeps its designed result, 1 for failure; ShowDialog says the same as a bool.
TEST_F(SettingsDialogTest, ModalDialogResultIsOneOnlyWhenTheDialogCannotBeMade) {
  // Only the first call below gets a dialog and needs a script; the later two fail before any
  // script could run.
  Pass([](FakeDialogWindow& dialog) { dialog.Click(kExit); });
  EXPECT_EQ(ShowModalDialog(nullptr, DIALOG_1, SettingsDlgProc), 0);
  host.fail_dialogs = true;
  EXPECT_EQ(ShowModalDialog(nullptr, DIALOG_1, SettingsDlgProc), 1);
  EXPECT_FALSE(ShowDialog(nullptr, DIALOG_1, SettingsDlgProc));
  // One box for each failed call: ShowDialog reports the failure just as ShowModalDialog does.
  EXPECT_EQ(sink.Lines(), (std::vector<std::string>{"ERROR: Can not open dialog box",
                                                    "ERROR: Can not open dialog box"}));
}

TEST_F(SettingsDialogTest, AfterPlaybackAMissingDialogRevalidatesTheSettings) {
  host.fail_dialogs = true;
  // Puts the run in the state it has after playback. With valid settings the request stands
  // although no dialog can be shown, so the result is 1.
  start_requested = 1;
  EXPECT_EQ(RunSettingsDialog(nullptr, play_state), 1);
  EXPECT_EQ(sink.Lines(), std::vector<std::string>{"ERROR: Can not open dialog box"});
}

// Refused settings with no dialog to correct them would otherwise bring both boxes back forever.
TEST_F(SettingsDialogTest, MissingDialogWithRefusedSettingsEndsInsteadOfLooping) {
  settings::ReadDefaultSettings();
  // An empty animation name is enough for the settings to be refused when they are validated.
  current_settings.anim[0] = '\0';
  ASSERT_TRUE(settings::WriteSettings("tamblin.ini"));
  host.fail_dialogs = true;
  start_requested = 1;
  EXPECT_EQ(RunSettingsDialog(nullptr, play_state), 0);
  // The order shows the path: the dialog fails first, then the settings are validated and refused,
  // and the run ends with 0 instead of trying again.
  EXPECT_EQ(sink.Lines(), (std::vector<std::string>{"ERROR: Can not open dialog box",
                                                    "ERROR: No anim filename"}));
}

TEST_F(SettingsDialogTest, NamedFileIsReadAgainAfterARefusalButNeverWritten) {
  // The empty animation name makes the start fail, which forces a second pass. The time of 33
  // differs from both the default 100 and the typed 44, so each value can be traced to its source.
  const std::string named = scratch.Write("run.tmb", "[Filename]\nanim=\n[Animation]\ntime=33\n");
  const std::string before = scratch.Read("run.tmb");
  Pass([](FakeDialogWindow& dialog) {
    dialog.Type(kTime, "44");
    dialog.Click(kStart);
  });
  Pass([&](FakeDialogWindow& dialog) {
    // The named file is read again for this pass, so its 33 wins over the 44 typed before.
    EXPECT_EQ(dialog.GetItemText(kTime), "33");
    // The entered values survive in the default file only.
    EXPECT_NE(scratch.Read("config/tamblin/tamblin.ini").find("time=44\n"), std::string::npos);
    dialog.Click(kExit);
  });
  EXPECT_EQ(RunSettingsDialogWithFile(named, play_state), 0);
  EXPECT_EQ(scratch.Read("run.tmb"), before);
  // Two passes, so two dialogs, both without an owner, since this variant takes none.
  EXPECT_EQ(host.owners, (std::vector<OwnerWindow>{nullptr, nullptr}));
}

TEST_F(SettingsDialogTest, APictureIsTheFrameSheetOverTheDefaultFile) {
  settings::ReadDefaultSettings();
  // A value other than the default 100, so the dialog can show that the default file was read
  // beneath the picture.
  current_settings.time = 77;
  ASSERT_TRUE(settings::WriteSettings("tamblin.ini"));
  Pass([](FakeDialogWindow& dialog) {
    EXPECT_EQ(dialog.GetItemText(kAnimName), "/art/my walk.bmp");
    EXPECT_EQ(dialog.GetItemText(kTime), "77");  // everything else from the default file
    dialog.Click(kChangePosition);  // refused: "New position after" 5 with "Change position"
    dialog.Click(kStart);
  });
  Pass([](FakeDialogWindow& dialog) {
    // The pass after a refusal reads the default file the refused pass wrote.
    EXPECT_EQ(dialog.GetItemText(kAnimName), "/art/my walk.bmp");
    EXPECT_TRUE(dialog.IsButtonChecked(kChangePosition));
    // Unchecks the box again, which removes the conflict that refused the first start, so this
    // start succeeds.
    dialog.Click(kChangePosition);
    dialog.Click(kStart);
  });
  // The picture has to survive a refused pass: it is applied for the first pass, saved with it and
  // then read back from the default file.
  EXPECT_EQ(RunSettingsDialogWithAnimation("/art/my walk.bmp", play_state), 1);
  EXPECT_STREQ(current_settings.anim, "/art/my walk.bmp");
  // The picture was written with the pass, so the dialog after playback shows it again.
  Pass([](FakeDialogWindow& dialog) {
    EXPECT_EQ(dialog.GetItemText(kAnimName), "/art/my walk.bmp");
    dialog.Click(kExit);
  });
  EXPECT_EQ(RunSettingsDialog(nullptr, play_state), 0);
}

}  // namespace
}  // namespace tamblin::dialog
