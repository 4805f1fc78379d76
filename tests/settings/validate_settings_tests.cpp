/*
 * Runs table-driven checks on ValidateSettings and ValidateBackgroundSize, which refuse bad
 * playback settings with a message and otherwise turn a settings record into a play state. A row
 * edits a fresh default record, calls the check and compares the result, the captured message
 * lines and the play state fields. Most tests work on the global current_settings, so they refill
 * it before use and several put it back at the end. The last tests read real settings files
 * through ReadSettings, and compare a copy of the record taken at program start.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "settings/play_state.h"
#include "settings/settings.h"
#include "settings/settings_file.h"
#include "settings/validate_settings.h"
#include "support/recording_message_sink.h"
#include "support/scratch_dir.h"

namespace tamblin::settings {
namespace {

// The expected texts are compared character by character with what the sink recorded, so spacing
// and quotes here have to match the validator's own strings exactly.
constexpr char kNoAnim[] = "ERROR: No anim filename";
constexpr char kChangeFrame[] =
    "ERROR:  'Change frame' & 'New frame after positions' not possible - please unmark'Change "
    "frame'";
constexpr char kChangePosition[] =
    "ERROR:  'Change position' & 'New position after frame' not possible - please "
    "unmark'Change position'";
constexpr char kNewFrameAfter[] = "ERROR:  'New frame after .. positions' must be greater than 1";
constexpr char kNewPosAfter[] = "ERROR:  'New position after .. frames' must be greater than 1";

// The record as a file without any key reads.
Settings Defaults() {
  // Fields not set below stay as value initialisation leaves them. The tables rely on that:
  // new_frame_after and lastframe are 0 here and come out of validation as -1.
  Settings s{};
  std::strcpy(s.anim, "Gehen.pcx");
  std::strcpy(s.background, "Tropen.bmp");
  s.BitBlt = 1;
  s.start_y = 300;
  s.accelerator_x = 50;
  s.time = 100;
  s.change_frame = 1;
  s.new_pos_after = 5;
  s.rle_encoding = 1;
  s.width = 640;
  s.height = 480;
  s.palette = 2;
  std::strcpy(s.layout, "border");
  s.durations = 1;
  return s;
}

// One row: edit is applied to a fresh default record, and messages holds the exact lines expected
// in order. The counts are compared for accepted rows, so refused rows leave them out.
struct Case {
  const char* name;
  std::function<void(Settings&)> edit;
  std::vector<std::string> messages;  // empty: accepted
  // Counts in the play state after an acceptance.
  std::int32_t new_frame_after = 0;
  // A count of 0 in the record arrives as -1, while other accepted values arrive unchanged, such
  // as 5, 3 or even -3.
  std::int32_t new_pos_after = 0;
  std::int32_t last_frame_no = 0;
};

// Sets both cell sizes together because validation stops at the first fault: a row testing spacing
// or count needs a valid cell, or the cell width message would come instead.
void Grid(Settings& s, std::int32_t cell_width, std::int32_t cell_height) {
  std::strcpy(s.layout, "grid");
  s.cell_width = cell_width;
  s.cell_height = cell_height;
}

// The play state is shared by all rows and not cleared between them, so an accepted row must
// overwrite what the row before left there.
TEST(ValidateSettings, RefusesInStepOrderAndMarksNeverInThePlayState) {
  PlayState play_state{};
  const Case cases[] = {
      {"defaults accepted", [](Settings&) {}, {}, -1, 5, -1},
      {"empty anim name first, whatever else is wrong",
       [](Settings& s) {
         // Three faults at once: no name, change_frame with a count of 1, and change_position with
         // the default count of 5. A single message is expected, so the name is checked first and
         // the check ends there.
         s.anim[0] = '\0';
         s.new_frame_after = 1;
         s.change_position = 1;
       },
       {kNoAnim}},
      {"change frame with new frame after 1: the change-frame message",
       [](Settings& s) { s.new_frame_after = 1; },
       {kChangeFrame}},
      {"change frame with a negative count is accepted",
       [](Settings& s) { s.new_frame_after = -3; },
       {},
       -3,
       5,
       -1},
      {"change position with new position after 5",
       [](Settings& s) { s.change_position = 1; },
       {kChangePosition}},
      {"position every tick, frame every third move",
       [](Settings& s) {
         // With change_frame off, the count 3 no longer conflicts and is kept. The position count
         // must be 0 because change_position is on, and it becomes -1.
         s.change_frame = 0;
         s.change_position = 1;
         s.new_frame_after = 3;
         s.new_pos_after = 0;
       },
       {},
       3,
       -1,
       -1},
      {"both change flags with both counts 0",
       [](Settings& s) {
         // The default new_frame_after is already 0, so both flags are on with both counts 0.
         // Neither flag then conflicts with a count.
         s.change_position = 1;
         s.new_pos_after = 0;
       },
       {},
       -1,
       -1,
       -1},
      {"new position after 1", [](Settings& s) { s.new_pos_after = 1; }, {kNewPosAfter}},
      {"new frame after 1 without change frame",
       [](Settings& s) {
         // The same count of 1 gives kChangeFrame while change_frame is on. Turning the flag off
         // gets past that conflict and reaches the greater-than-1 rule.
         s.change_frame = 0;
         s.new_frame_after = 1;
       },
       {kNewFrameAfter}},
      {"a last frame other than 0 is kept", [](Settings& s) { s.lastframe = 7; }, {}, -1, 5, 7},
      {"an unknown layout is refused naming the key",
       [](Settings& s) { std::strcpy(s.layout, "Grid"); },
       {"ERROR: [Frames] layout: \"Grid\" is not a layout; use border or grid"}},
      {"an unknown backdrop is refused naming the key",
       [](Settings& s) { std::strcpy(s.backdrop, "Checker"); },
       {"ERROR: [Window] backdrop: \"Checker\" is not a backdrop; use colour or checker"}},
      {"a backdrop colour must be #RRGGBB",
       [](Settings& s) { std::strcpy(s.backdrop_colour, "#12345"); },
       {"ERROR: [Window] backdrop_colour: \"#12345\" is not a colour; write it as #RRGGBB, for "
        "example #336699"}},
      {"no hexadecimal digit, no colour",
       [](Settings& s) { std::strcpy(s.backdrop_colour, "#12345G"); },
       {"ERROR: [Window] backdrop_colour: \"#12345G\" is not a colour; write it as #RRGGBB, for "
        "example #336699"}},
      {"a grid needs a cell width",
       [](Settings& s) { Grid(s, 0, 16); },
       {"ERROR: [Frames] cell_width is 0; with layout=grid it must be 1 to 2048"}},
      {"a grid cell at most 2048 high",
       [](Settings& s) { Grid(s, 16, 2049); },
       {"ERROR: [Frames] cell_height is 2049; with layout=grid it must be 1 to 2048"}},
      {"a negative spacing",
       [](Settings& s) {
         // 2048 and 1 are the two ends of the allowed cell range, so this row also shows that both
         // pass before spacing is refused.
         Grid(s, 2048, 1);
         s.spacing = -1;
       },
       {"ERROR: [Frames] spacing is -1; with layout=grid it must be 0 or more"}},
      {"a negative count",
       [](Settings& s) {
         Grid(s, 8, 8);
         s.count = -2;
       },
       {"ERROR: [Frames] count is -2; with layout=grid it must be 0 or more"}},
      {"a sheet description ignores the grid keys",
       [](Settings& s) {
         // A 0 by 0 cell would be refused for a picture cut as a grid. Acceptance here shows that
         // the file name's ending switches the grid checks off, in capitals too.
         Grid(s, 0, 0);
         std::strcpy(s.anim, "walk.JSON");
       },
       {},
       -1,
       5,
       -1},
      {"an .aseprite sheet brings its own frames and ignores them",
       [](Settings& s) {
         // Three kinds of grid key are out of play here: a width of 0, a height above 2048 and a
         // negative count.
         Grid(s, 0, 4096);
         s.count = -1;
         std::strcpy(s.anim, "walk.aseprite");
       },
       {},
       -1,
       5,
       -1},
      {"so does an .ASE one",
       [](Settings& s) {
         Grid(s, 0, 0);
         std::strcpy(s.anim, "walk.ASE");
       },
       {},
       -1,
       5,
       -1},
      {"a name merely close to one is cut as a grid",
       [](Settings& s) {
         // .ASE in capitals is recognised but the mixed-case .Ase is not, so this name falls under
         // the grid rules and its width of 0 is reported.
         Grid(s, 0, 16);
         std::strcpy(s.anim, "walk.Ase");
       },
       {"ERROR: [Frames] cell_width is 0; with layout=grid it must be 1 to 2048"}},
      {"the border layout ignores them too", [](Settings& s) { s.margin = -5; }, {}, -1, 5, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starting from the defaults for each row keeps one row's edit from leaking into the next.
    current_settings = Defaults();
    c.edit(current_settings);
    // Validation must leave the record as the user entered it. This copy is compared byte for byte
    // afterwards, so even a change behind a text's terminator would fail.
    const Settings entered = current_settings;
    // A new sink per row, created before the call, so that its lines belong to this row alone.
    test::RecordingMessageSink sink;
    const std::int32_t result = ValidateSettings(settings::current_settings, play_state);
    EXPECT_EQ(sink.Lines(), c.messages);
    EXPECT_EQ(result, c.messages.empty() ? 1 : 0);
    EXPECT_EQ(std::memcmp(&entered, &current_settings, sizeof(Settings)), 0);
    // After a refusal the counts say nothing about this row, as the shared play state may still
    // hold those of an earlier one.
    if (c.messages.empty()) {
      EXPECT_EQ(play_state.new_frame_after, c.new_frame_after);
      EXPECT_EQ(play_state.new_pos_after, c.new_pos_after);
      EXPECT_EQ(play_state.last_frame_no, c.last_frame_no);
    }
  }
}

// The window and the surfaces keep the area's size in 16 bits: an area they cannot both hold is
// refused at Start, naming the field and its range. A background picture's size replaces
// Width and Height, so they are not checked then; the picture is checked once loaded.
TEST(ValidateSettings, AreaSizeMustFitTheWindowAndTheSurfaces) {
  PlayState play_state{};
  const struct {
    // The rows sit on both sides of the limits. A width of 32765 rounds up to a row of 32768, one
    // more than a signed 16-bit number holds, so 32764 is the last that fits. 66176 is 65536 +
    // 640: cut to 16 bits it would pass as an ordinary 640, so the check must see the full value.
    std::int32_t width;
    std::int32_t height;
    // Doubling halves the range: 16383 becomes 32766, which still fits in 16 bits, while 16384
    // becomes 32768, which does not.
    std::int32_t doubled;
    const char* message;  // null: accepted
  } cases[] = {
      {1, 1, 0, nullptr},
      {32764, 32767, 0, nullptr},
      {16383, 16383, 1, nullptr},
      {0, 480, 0, "ERROR: 'Width' is 0; it must be 1 to 32764"},  // "Width: abc"
      {66176, 480, 0, "ERROR: 'Width' is 66176; it must be 1 to 32764"},
      {32765, 480, 0, "ERROR: 'Width' is 32765; it must be 1 to 32764"},  // a row of 32768
      {640, 32768, 0, "ERROR: 'Height' is 32768; it must be 1 to 32767"},
      {640, -1, 0, "ERROR: 'Height' is -1; it must be 1 to 32767"},
      {16384, 100, 1, "ERROR: 'Width' is 16384; with 'Output-double' it must be 1 to 16383"},
      {100, 16384, 1, "ERROR: 'Height' is 16384; with 'Output-double' it must be 1 to 16383"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height << " double " << c.doubled);
    current_settings = Defaults();
    // The defaults name a background, and with one the sizes are not checked, so the name has to
    // be emptied for the first call.
    current_settings.background[0] = '\0';
    current_settings.width = c.width;
    current_settings.height = c.height;
    current_settings.output_double = c.doubled;
    test::RecordingMessageSink sink;
    EXPECT_EQ(ValidateSettings(settings::current_settings, play_state),
              c.message == nullptr ? 1 : 0);
    EXPECT_EQ(sink.Lines(), c.message == nullptr ? std::vector<std::string>{}
                                                 : std::vector<std::string>{c.message});
    // With a background the fields are not used, and not refused.
    std::strcpy(current_settings.background, "back.bmp");
    // Drops the first call's message, so the next check sees what the second call alone reports
    // for the same sizes.
    sink.Clear();
    EXPECT_EQ(ValidateSettings(settings::current_settings, play_state), 1);
    EXPECT_TRUE(sink.Lines().empty());
  }

  // The loaded background, its rows already rounded up to a multiple of 4.
  const struct {
    // Rows are multiples of 4, so the step after 32764 is 32768. Doubled, 16380 gives 32760 and
    // the next, 16384, gives 32768; that is why this limit is 16380 while the Width field allows
    // 16383.
    std::int32_t stride;
    std::int32_t height;
    std::int32_t doubled;
    const char* message;
  } backgrounds[] = {
      {32764, 32767, 0, nullptr},
      {16380, 16383, 1, nullptr},
      {32768, 10, 0, "ERROR: The background picture must be 1 to 32764 pixels wide"},
      {16384, 10, 1,
       "ERROR: The background picture must be 1 to 16380 pixels wide with 'Output-double'"},
      {100, 32768, 0, "ERROR: The background picture must be 1 to 32767 pixels high"},
      {100, 16384, 1,
       "ERROR: The background picture must be 1 to 16383 pixels high with 'Output-double'"},
  };
  for (const auto& b : backgrounds) {
    SCOPED_TRACE(::testing::Message() << b.stride << " x " << b.height << " double " << b.doubled);
    // ValidateBackgroundSize takes nothing but the play state, so the row fills in by hand the
    // name, size and doubling it looks at.
    std::strcpy(play_state.background_file, "back.bmp");
    play_state.area_width = b.stride;
    play_state.area_height = b.height;
    play_state.doubled = b.doubled;
    test::RecordingMessageSink sink;
    EXPECT_EQ(ValidateBackgroundSize(play_state), b.message == nullptr);
    EXPECT_EQ(sink.Lines(), b.message == nullptr ? std::vector<std::string>{}
                                                 : std::vector<std::string>{b.message});
  }
  // The last row left a height of 16384 with doubling on, and the width is now 0. Both would be
  // refused with a name set, so acceptance shows that the empty name alone skips the check.
  play_state.background_file[0] = '\0';
  play_state.area_width = 0;
  EXPECT_TRUE(ValidateBackgroundSize(play_state));  // no background: Width and Height were checked
}

// The numeric fields mostly get values of their own, such as -20, 21, -22 and 23, so that two
// fields swapped in the copying show up as a mismatch. A new field in the record needs a line in
// both halves of this test.
TEST(ValidateSettings, CopiesEveryFieldIntoThePlayState) {
  PlayState play_state{};
  // A reference to the global record, so the edits below are what the call to ValidateSettings
  // reads.
  Settings& s = current_settings;
  s = Defaults();
  std::strcpy(s.layout, "grid");
  s.cell_width = 31;
  s.cell_height = 32;
  s.margin = 33;
  s.spacing = 34;
  s.count = 35;
  std::strcpy(s.tag, "walk");
  s.durations = 0;
  std::memset(s.anim, 'a', sizeof s.anim);  // a full field without terminator
  // An empty background makes width and height count, so 29 and 30 are checked and reach the area
  // size.
  std::strcpy(s.background, "");
  s.BitBlt = 0;
  s.start_x = -20;
  s.start_y = 21;
  s.accelerator_x = -22;
  s.accelerator_y = 23;
  s.time = 24;
  s.key = 1;
  // Both flags must be off here, since the counts 25 and 26 set below would otherwise be refused
  // as conflicts.
  s.change_frame = 0;
  s.change_position = 0;
  s.new_pos_after = 25;
  s.new_frame_after = 26;
  s.firstframe = 27;
  s.lastframe = 28;
  s.reverse = 2;
  s.rle_encoding = 0;
  s.width = 29;
  s.height = 30;
  s.backcol = 300;
  s.output_double = 1;
  s.palette = 3;
  s.status = 1;
  play_state.pos_x = 99;

  test::RecordingMessageSink sink;
  ASSERT_EQ(ValidateSettings(settings::current_settings, play_state), 1);
  const PlayState& p = play_state;
  // The copy ends after 1023 characters and is terminated, so it can be read as a string although
  // the source field has no terminator.
  EXPECT_EQ(std::string(p.anim_file), std::string(1023, 'a'));
  EXPECT_STREQ(p.background_file, "");
  EXPECT_EQ(p.start_x, -20);
  EXPECT_EQ(p.start_y, 21);
  EXPECT_EQ(p.step_x, -22);
  EXPECT_EQ(p.step_y, 23);
  EXPECT_EQ(p.delay, 24);
  EXPECT_EQ(p.keypress_mode, 1);
  EXPECT_EQ(p.change_frame, 0);
  EXPECT_EQ(p.change_position, 0);
  EXPECT_EQ(p.new_pos_after, 25);
  EXPECT_EQ(p.new_frame_after, 26);
  EXPECT_EQ(p.first_frame_no, 27);
  EXPECT_EQ(p.last_frame_no, 28);
  EXPECT_EQ(p.play_mode, 2);
  EXPECT_EQ(p.pack_mode, 0);
  EXPECT_EQ(p.colour_policy, 3);
  // The colour 300 keeps its low 8 bits: 300 - 256 = 44.
  EXPECT_EQ(p.background_colour, 44);
  EXPECT_EQ(p.area_width, 29);
  EXPECT_EQ(p.area_height, 30);
  EXPECT_EQ(p.doubled, 1);
  EXPECT_EQ(p.zoom, 2);  // zoom 0: as double says
  EXPECT_EQ(p.status_shown, 1);
  EXPECT_EQ(p.frames.layout, kGridLayout);
  EXPECT_EQ(p.frames.cell_width, 31);
  EXPECT_EQ(p.frames.cell_height, 32);
  EXPECT_EQ(p.frames.margin, 33);
  EXPECT_EQ(p.frames.spacing, 34);
  EXPECT_EQ(p.frames.count, 35);
  EXPECT_STREQ(p.frames.tag, "walk");
  EXPECT_EQ(p.frames.durations, 0);
  EXPECT_EQ(p.pos_x, 99);  // running values are playback's own
  EXPECT_TRUE(sink.boxes.empty());
  // Replaces the unterminated name and the odd values, so a later test does not start from them.
  current_settings = Defaults();
}

TEST(ValidateSettings, BackdropTextsBecomeTheirValues) {
  test::RecordingMessageSink sink;
  PlayState play_state{};
  Settings s = Defaults();
  std::strcpy(s.backdrop, "checker");
  // Mixed upper and lower case digits are accepted, and the first pair ends up in the highest
  // byte: a0, B1, c2 gives 0xA0B1C2.
  std::strcpy(s.backdrop_colour, "#a0B1c2");
  s.palette = 4;
  ASSERT_EQ(ValidateSettings(s, play_state), 1);
  EXPECT_EQ(play_state.backdrop, kBackdropChecker);
  EXPECT_EQ(play_state.backdrop_shown, kBackdropChecker);
  EXPECT_EQ(play_state.backdrop_colour, 0xA0B1C2u);
  EXPECT_EQ(play_state.colour_policy, kTrueColourPolicy);
  // Empty texts are the defaults: the colour, black.
  s.backdrop[0] = '\0';
  // The play state still holds the checker and 0xA0B1C2 from the first call, so the second must
  // write the defaults over them rather than skip empty texts.
  s.backdrop_colour[0] = '\0';
  ASSERT_EQ(ValidateSettings(s, play_state), 1);
  EXPECT_EQ(play_state.backdrop, kBackdropColour);
  EXPECT_EQ(play_state.backdrop_colour, 0u);
  EXPECT_TRUE(sink.boxes.empty());
}

// Zoom values 1, 3 and 8 are taken even when output_double says otherwise. 9 and -1 lie outside
// the range and act like 0 without a refusal: 9 without doubling gives 1, and -1 with doubling
// gives 2.
TEST(ValidateSettings, ZoomZeroFollowsDoubleAnyOtherIsTaken) {
  PlayState play_state{};
  const struct {
    std::int32_t zoom;
    std::int32_t output_double;
    std::int32_t expected;
  } cases[] = {{0, 0, 1}, {0, 1, 2}, {1, 1, 1}, {3, 0, 3}, {8, 1, 8}, {9, 0, 1}, {-1, 1, 2}};
  test::RecordingMessageSink sink;
  for (const auto& c : cases) {
    current_settings = Defaults();
    current_settings.zoom = c.zoom;
    current_settings.output_double = c.output_double;
    ASSERT_EQ(ValidateSettings(settings::current_settings, play_state), 1);
    EXPECT_EQ(play_state.zoom, c.expected) << c.zoom << " double " << c.output_double;
  }
  current_settings = Defaults();
}

// The onion text is two counts from 0 to 8 with a comma between. Spaces and a leading zero are
// allowed, so " 2 , 03 " gives 2 and 3, and an empty text means 1,1. A number too large for 32
// bits is refused like any other count above 8.
TEST(ValidateSettings, OnionAndGridReachThePlayStateAndTheViewKeysStartAgain) {
  const struct {
    const char* onion;
    bool accepted;
    std::int32_t before;
    std::int32_t after;
  } cases[] = {
      {"1,1", true, 1, 1},      {"0,8", true, 0, 8},
      {" 2 , 03 ", true, 2, 3}, {"", true, 1, 1},
      {"9,1", false, 0, 0},     {"-1,1", false, 0, 0},
      {"1", false, 0, 0},       {"1,1,1", false, 0, 0},
      {"a,b", false, 0, 0},     {"99999999999,1", false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.onion);
    test::RecordingMessageSink sink;
    PlayState play_state{};
    // These stand for what the view keys changed during an earlier playback. They are set to
    // values other than 0 so that the checks below can tell a reset from a field left alone.
    play_state.paused = 1;
    play_state.speed_shift = 2;
    play_state.speed_carry = 5;
    play_state.onion_shown = 1;
    current_settings = Defaults();
    std::strcpy(current_settings.onion, c.onion);
    current_settings.grid = 1;
    ASSERT_EQ(ValidateSettings(current_settings, play_state), c.accepted ? 1 : 0);
    if (!c.accepted) {
      EXPECT_EQ(
          sink.Lines(),
          (std::vector<std::string>{std::string("ERROR: [Window] onion: \"") + c.onion +
                                    "\" is not two frame counts; use before,after, each 0 to 8 "
                                    "(like 1,1)"}));
      // A refused row has no play state values to compare; its before and after are mere fillers.
      continue;
    }
    EXPECT_TRUE(sink.Lines().empty());
    EXPECT_EQ(play_state.onion_before, c.before);
    EXPECT_EQ(play_state.onion_after, c.after);
    EXPECT_EQ(play_state.grid_shown, 1);
    // What the keys changed lasts until the next Start.
    EXPECT_EQ(play_state.paused, 0);
    EXPECT_EQ(play_state.speed_shift, 0);
    EXPECT_EQ(play_state.speed_carry, 0u);
    EXPECT_EQ(play_state.onion_shown, 0);
  }
  current_settings = Defaults();
}

// Taken while the test program starts, before any test changes the record.
const Settings kRecordAtStart = current_settings;

// A refused number is shown as the settings file wrote it, cut to 40 characters, while the
// record still holds what that text was read as.
TEST(ValidateSettings, RefusedNumbersAreShownAsTheFileWroteThem) {
  PlayState play_state{};
  test::ScratchDir dir;
  // Fifty nines are far beyond 32 bits and longer than the 40 characters a message shows, so one
  // row covers both overflow and cutting.
  const std::string digits(50, '9');
  const struct {
    // 0x40 would be 64 as hexadecimal and 077777 would be 32767 as octal, both within range. Their
    // refusal shows that neither is read that way. The rows on width and height empty the
    // background, since those fields go unchecked with one.
    std::string lines;
    std::string message;
  } cases[] = {
      {"[Frames]\nlayout=grid\ncell_width=0x40\ncell_height=8\n",
       "ERROR: [Frames] cell_width is 0x40; with layout=grid it must be 1 to 2048"},
      {"[Frames]\nlayout=grid\ncell_width=8\ncell_height=8\nmargin=-1e3\n",
       "ERROR: [Frames] margin is -1e3; with layout=grid it must be 0 or more"},
      {"[Filename]\nbackground=\n[Window]\nwidth=" + digits + "\n",
       "ERROR: 'Width' is " + digits.substr(0, 40) + "; it must be 1 to 32764"},
      {"[Filename]\nbackground=\n[Window]\nheight=  077777 \n",
       "ERROR: 'Height' is 077777; it must be 1 to 32767"},
      {"[Frames]\nlayout=grid\ncell_width=4000\ncell_height=8\n",
       "ERROR: [Frames] cell_width is 4000; with layout=grid it must be 1 to 2048"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines);
    // Reading fills current_settings and has to come before the check, which needs the file's own
    // text for its message. The sink is made afterwards, so it holds the check's lines alone.
    ReadSettings(dir.Write("run.tmb", c.lines));
    test::RecordingMessageSink sink;
    EXPECT_EQ(ValidateSettings(settings::current_settings, play_state), 0);
    EXPECT_EQ(sink.Lines(), std::vector<std::string>{c.message});
  }
  // A value changed since (in the dialog) is its own.
  ReadSettings(dir.Write("run.tmb", std::string("[Frames]\nlayout=grid\ncell_width=0x40\n")));
  // The file's text 0x40 no longer belongs to this value, so the message must show the number -3
  // instead.
  current_settings.cell_width = -3;
  test::RecordingMessageSink sink;
  EXPECT_EQ(ValidateSettings(settings::current_settings, play_state), 0);
  EXPECT_EQ(sink.Lines(), std::vector<std::string>{
                              "ERROR: [Frames] cell_width is -3; with layout=grid it must be 1 "
                              "to 2048"});
  // Leaves the record empty. The test below is unaffected, because it looks at the copy taken at
  // start.
  current_settings = Settings{};
}

// Before any file is read the record is empty apart from BitBlt; names such as Gehen.pcx come from
// reading a file. The comparison covers the whole record, so a new field that starts with another
// value must be added to expected.
TEST(SettingsRecord, StartsEmptyWithTheBlockCopyOn) {
  Settings expected{};
  expected.BitBlt = 1;
  EXPECT_EQ(std::memcmp(&expected, &kRecordAtStart, sizeof(Settings)), 0);
}

}  // namespace
}  // namespace tamblin::settings
