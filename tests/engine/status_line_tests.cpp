#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "engine/shorten_text.h"
#include "engine/status_line.h"
#include "engine/step_rate.h"
#include "engine/tick.h"
#include "picture/pic_struct.h"
#include "support/playback_fixture.h"

namespace tamblin::test {
namespace {

using engine::StatusInfo;
using engine::StatusText;

// The play state of the example line: frame 3 of 8 shown, 100 ms, at (250, 300), Ping-Pong, 2x.
settings::PlayState ExampleState(picture::PicStruct* sheet) {
  settings::PlayState state{};
  state.anim_pic = sheet;
  state.shown_frame = 2;
  state.frame_no = 3;
  state.last_wait = 100;
  state.pos_x = 250;
  state.pos_y = 300;
  state.play_mode = settings::kPlayPingPong;
  state.zoom = 2;
  return state;
}

TEST(StatusText, ReadsThePlayStateAndTheExtraFacts) {
  picture::PicStruct sheet{};
  sheet.frame_count = 8;
  const struct {
    const char* name;
    std::function<void(settings::PlayState&, StatusInfo&)> edit;
    std::string expected;
  } cases[] = {
      {"the example",
       [](settings::PlayState&, StatusInfo& i) {
         i.tag = "walk";
         i.fps = 9.94;
       },
       "frame 3/8 · walk · 100 ms · 9.9 fps · x 250 y 300 · Ping-Pong · 2x"},
      {"no tag reads all, keypress mode, Reverse",
       [](settings::PlayState& s, StatusInfo&) {
         s.keypress_mode = 1;
         s.play_mode = settings::kPlayReverse;
       },
       "frame 3/8 · all · 100 ms · 0.0 fps · x 250 y 300 · Reverse, keypress · 2x"},
      {"a reload's result comes last",
       [](settings::PlayState& s, StatusInfo& i) {
         s.play_mode = settings::kPlayStandard;
         s.zoom = 8;
         i.reload_result = "reloaded";
       },
       "frame 3/8 · all · 100 ms · 0.0 fps · x 250 y 300 · Standard · 8x · reloaded"},
      {"a failed reload's reason comes first",
       [](settings::PlayState&, StatusInfo& i) {
         i.reload_result = "reload failed: sheet.pcx: not a picture";
         i.reload_failed = true;
       },
       "reload failed: sheet.pcx: not a picture · frame 3/8 · all · 100 ms · 0.0 fps · "
       "x 250 y 300 · Ping-Pong · 2x"},
      {"before the first step: the frame to be drawn",
       [](settings::PlayState& s, StatusInfo&) { s.shown_frame = -1; },
       "frame 4/8 · all · 100 ms · 0.0 fps · x 250 y 300 · Ping-Pong · 2x"},
      {"negative positions, an unknown mode, rates rounded",
       [](settings::PlayState& s, StatusInfo& i) {
         s.pos_x = -40;
         s.pos_y = -2147483647 - 1;
         s.play_mode = 7;
         i.fps = 59.96;
       },
       "frame 3/8 · all · 100 ms · 60.0 fps · x -40 y -2147483648 · Standard · 2x"},
      {"rates that are no number read 0",
       [](settings::PlayState&, StatusInfo& i) { i.fps = std::nan(""); },
       "frame 3/8 · all · 100 ms · 0.0 fps · x 250 y 300 · Ping-Pong · 2x"},
      {"no sheet: no frames", [](settings::PlayState& s, StatusInfo&) { s.anim_pic = nullptr; },
       "frame 3/0 · all · 100 ms · 0.0 fps · x 250 y 300 · Ping-Pong · 2x"},
  };
  for (const auto& c : cases) {
    settings::PlayState state = ExampleState(&sheet);
    StatusInfo info;
    c.edit(state, info);
    EXPECT_EQ(StatusText(state, info), c.expected) << c.name;
  }
  // Huge rates are cut to a bounded figure, never to a cut-off line.
  settings::PlayState state = ExampleState(&sheet);
  const std::string huge = StatusText(state, {"", "", std::numeric_limits<double>::max()});
  EXPECT_NE(huge.find("1000000000.0 fps"), std::string::npos) << huge;
  EXPECT_TRUE(huge.ends_with("2x")) << huge;
}

TEST(ShortenToWidth, CutsAfterAWordWithAnEllipsis) {
  // One unit per character, as a fixed-width font measures.
  const auto chars = [](std::string_view text) {
    std::int32_t n = 0;
    for (const char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
  };
  const std::string line = "frame 3/8 · walk · 100 ms · Ping-Pong";  // 37 characters
  const struct {
    std::int32_t width;
    std::string expected;
  } cases[] = {
      {37, line},                          // fits: whole, no mark
      {36, "frame 3/8 · walk · 100 ms…"},  // the last word goes, and so does its separator
      {26, "frame 3/8 · walk · 100 ms…"},
      {25, "frame 3/8 · walk · 100…"},
      {17, "frame 3/8 · walk…"},
      {16, "frame 3/8…"},
      {10, "frame 3/8…"},
      {9, "frame…"},
      {5, "fram…"},  // not even the first word: cut inside it
      {1, "…"},
      {0, ""},
      {-3, ""},
  };
  for (const auto& c : cases) {
    const std::string shown = engine::ShortenToWidth(line, c.width, chars);
    EXPECT_EQ(shown, c.expected) << c.width;
    EXPECT_LE(chars(shown), std::max(c.width, 0)) << c.width;
  }
  // Never inside a character: a word of two-byte letters is cut between them.
  EXPECT_EQ(engine::ShortenToWidth("\xC3\xA4\xC3\xB6\xC3\xBC", 2, chars), "\xC3\xA4…");
}

TEST(StepRate, CountsTheIntervalsOfTheLastSecond) {
  engine::StepRate rate;
  EXPECT_EQ(rate.PerSecond(5000), 0);
  rate.Record(5000);
  EXPECT_EQ(rate.PerSecond(5000), 1);
  // A steady 101 ms pace reads 9.9 just after a step and just before the next.
  for (int i = 1; i <= 20; ++i) rate.Record(5000 + 101 * i);
  const std::uint32_t last = 5000 + 101 * 20;
  EXPECT_NEAR(rate.PerSecond(last), 1000.0 / 101, 1e-9);
  EXPECT_NEAR(rate.PerSecond(last + 100), 1000.0 / 101, 1e-9);
  // Steps older than a second no longer count: a stopped animation reads 0.
  EXPECT_EQ(rate.PerSecond(last + 1000), 0);
  // Steps within one millisecond count over one millisecond; the clock may wrap.
  rate.Record(0xFFFFFFFFu);
  rate.Record(0xFFFFFFFFu);
  rate.Record(9);
  EXPECT_NEAR(rate.PerSecond(10), 200, 1e-9);
  rate.Clear();
  EXPECT_EQ(rate.PerSecond(10), 0);
}

class StatusTickTest : public PlaybackTest {};

TEST_F(StatusTickTest, TheTickLeavesWhatTheStatusLineShows) {
  play_state.anim_pic = MakeSolidAnimation(4, 8, 6);
  play_state.last_frame_no = 3;
  play_state.new_frame_after = -1;
  play_state.new_pos_after = -1;
  play_state.change_frame = 1;
  play_state.delay = 25;
  MakeArea(64, 48);
  engine::step_rate.Clear();
  for (int i = 0; i < 3; ++i) ASSERT_EQ(engine::Tick(play_state, anim_area), 0);
  // The third step drew frame 2 (shown as 3) and moved on to frame 3.
  EXPECT_EQ(play_state.shown_frame, 2);
  EXPECT_EQ(play_state.frame_no, 3);
  EXPECT_EQ(play_state.last_wait, 25u);
  // Each tick lasts its 25 ms and the few readings of the clock it takes.
  const double rate = engine::step_rate.PerSecond(clock.now());
  EXPECT_LE(rate, 40);
  EXPECT_GE(rate, 1000.0 / 28);
  // A negative delay waits nothing and says so.
  play_state.delay = -5;
  engine::Tick(play_state, anim_area);
  EXPECT_EQ(play_state.last_wait, 0u);
}

}  // namespace
}  // namespace tamblin::test
