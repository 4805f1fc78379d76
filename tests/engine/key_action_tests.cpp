/*
 * Each test sets fields of the shared play state, sends keys through engine::ApplyKey and checks
 * the fields, messages or pixels that result. Simple keys change only the play state, so their
 * tests need no drawing area. The benchmark keys need both an animation and the surfaces created
 * by MakeArea, and they report through the installed message sink. Timing comes from the fixture's
 * virtual clock, which makes the reported milliseconds exact.
 */
#include <vector>

#include "engine/benchmarks.h"
#include "engine/key_actions.h"
#include "support/playback_fixture.h"

namespace tamblin::test {
namespace {

using engine::Key;

class KeyTest : public PlaybackTest {};

TEST_F(KeyTest, SpeedKeysNeverTakeTheDelayBelowZero) {
  struct Case {
    Key key;
    int before;
    int after;
  };
  // Up takes off 50 and Right 1, both stopping at 0, so 30 becomes 0 while 80 becomes 30. Down
  // adds 50 and Left 1. The last row pins wraparound: INT32_MAX + 50 comes out as INT32_MIN + 49.
  const Case cases[] = {
      {Key::Up, 30, 0},
      {Key::Up, 80, 30},
      {Key::Right, 0, 0},
      {Key::Right, 7, 6},
      {Key::Down, 0, 50},
      {Key::Left, 0, 1},
      {Key::Down, INT32_MAX, INT32_MIN + 49},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << static_cast<int>(c.key) << " from " << c.before);
    play_state.delay = c.before;
    engine::ApplyKey(c.key, play_state, anim_area);
    EXPECT_EQ(play_state.delay, c.after);
  }
  play_state.delay = 0;
  for (int i = 0; i < 3; ++i) engine::ApplyKey(Key::Down, play_state, anim_area);  // auto-repeat
  EXPECT_EQ(play_state.delay, 150);
}

TEST_F(KeyTest, ModeKeysToggle) {
  struct Case {
    Key key;
    int before;
    int after;
  };
  // P and R each switch to their own mode from either other mode, and back to Standard when their
  // mode is already on.
  const Case cases[] = {
      {Key::P, settings::kPlayPingPong, settings::kPlayStandard},
      {Key::P, settings::kPlayReverse, settings::kPlayPingPong},
      {Key::P, settings::kPlayStandard, settings::kPlayPingPong},
      {Key::R, settings::kPlayPingPong, settings::kPlayReverse},
      {Key::R, settings::kPlayReverse, settings::kPlayStandard},
      {Key::R, settings::kPlayStandard, settings::kPlayReverse},
  };
  for (const Case& c : cases) {
    play_state.play_mode = c.before;
    // Set again for each case, because a mode key must leave the direction as it was, even when it
    // selects Reverse.
    play_state.direction = settings::kForward;
    engine::ApplyKey(c.key, play_state, anim_area);
    EXPECT_EQ(play_state.play_mode, c.after);
    EXPECT_EQ(play_state.direction, settings::kForward);
  }
  engine::ApplyKey(Key::K, play_state, anim_area);
  EXPECT_EQ(play_state.keypress_mode, 1);
  // Any nonzero value counts as on, so 3 goes to 0 rather than to 4 or 2.
  play_state.keypress_mode = 3;
  engine::ApplyKey(Key::K, play_state, anim_area);
  EXPECT_EQ(play_state.keypress_mode, 0);
  // Keypress mode is off here, yet the request is still recorded.
  engine::ApplyKey(Key::Space, play_state, anim_area);
  EXPECT_EQ(play_state.step_request, 1);
}

TEST_F(KeyTest, KeypadChangesTheSteps) {
  play_state.step_x = 1;
  play_state.step_y = 4;
  engine::ApplyKey(Key::Keypad4, play_state, anim_area);
  engine::ApplyKey(Key::Keypad4, play_state, anim_area);
  EXPECT_EQ(play_state.step_x, -1);
  engine::ApplyKey(Key::Keypad6, play_state, anim_area);
  EXPECT_EQ(play_state.step_x, 0);
  engine::ApplyKey(Key::Keypad2, play_state, anim_area);
  EXPECT_EQ(play_state.step_y, 5);
  engine::ApplyKey(Key::Keypad8, play_state, anim_area);
  engine::ApplyKey(Key::Keypad8, play_state, anim_area);
  EXPECT_EQ(play_state.step_y, 3);
  // step_x is already 0 by now, so step_y falling from 3 to 0 is what shows the reset.
  engine::ApplyKey(Key::Keypad0, play_state, anim_area);
  EXPECT_EQ(play_state.step_x, 0);
  EXPECT_EQ(play_state.step_y, 0);
  // One below INT32_MIN must wrap to INT32_MAX.
  play_state.step_x = INT32_MIN;
  engine::ApplyKey(Key::Keypad4, play_state, anim_area);
  EXPECT_EQ(play_state.step_x, INT32_MAX);
}

TEST_F(KeyTest, ZoomStepsWithinOneToEightAndSTogglesTheStatusStrip) {
  const struct {
    Key key;
    std::int32_t before;
    std::int32_t after;
  } cases[] = {{Key::ZoomIn, 1, 2},  {Key::ZoomIn, 7, 8},  {Key::ZoomIn, 8, 8},
               {Key::ZoomOut, 8, 7}, {Key::ZoomOut, 2, 1}, {Key::ZoomOut, 1, 1}};
  // Gives the window a known size at zoom 1, to be compared after the zoom keys.
  MakeArea(8, 4);
  for (const auto& c : cases) {
    play_state.zoom = c.before;
    engine::ApplyKey(c.key, play_state, anim_area);
    EXPECT_EQ(play_state.zoom, c.after) << c.before;
  }
  // The keys change the play state only; the window follows it.
  EXPECT_EQ(Screen().width(), 8);
  EXPECT_EQ(Screen().height(), 4);
  play_state.status_shown = 0;
  engine::ApplyKey(Key::S, play_state, anim_area);
  EXPECT_EQ(play_state.status_shown, 1);
  engine::ApplyKey(Key::S, play_state, anim_area);
  EXPECT_EQ(play_state.status_shown, 0);
  EXPECT_TRUE(sink.Lines().empty());
}

TEST_F(KeyTest, OShowsTheOrientation) {
  // The orientation lives outside the play state and is read at each press, so the two presses
  // report different values.
  display::orientation = 1;
  engine::ApplyKey(Key::O, play_state, anim_area);
  display::orientation = -1;
  engine::ApplyKey(Key::O, play_state, anim_area);
  EXPECT_EQ(sink.Lines(), (std::vector<std::string>{"Orientation (1 :bottom-up,-1:top-down): 1",
                                                    "Orientation (1 :bottom-up,-1:top-down): -1"}));
}

TEST_F(KeyTest, BenchmarksAreIgnoredWithoutALiveAnimation) {
  engine::ApplyKey(Key::F1, play_state, anim_area);
  engine::ApplyKey(Key::F2, play_state, anim_area);
  // An animation alone is not enough: without surfaces F1 must return before its first clock
  // reading, which the zero count below confirms.
  play_state.anim_pic = MakeSolidAnimation(1, 8, 6);
  engine::ApplyKey(Key::F1, play_state, anim_area);  // no surfaces
  EXPECT_TRUE(sink.Lines().empty());
  EXPECT_EQ(clock.readings, 0u);
}

TEST_F(KeyTest, BlitterBenchmarkTimesBothBlittersWithoutShowingAnything) {
  play_state.anim_pic = MakeSolidAnimation(1, 8, 6);
  // Background 9 differs from the sprite's index 1, so the final pixel check can tell a restored
  // background from a sprite left behind.
  MakeArea(64, 48, 9);
  play_state.pos_x = 10;
  play_state.pos_y = 5;
  engine::ApplyKey(Key::F1, play_state, anim_area);
  // Each clock reading costs the virtual clock 1 ms.
  EXPECT_EQ(sink.Lines(), (std::vector<std::string>{"500 * BlitObject (millisec): 1",
                                                    "500 * BlitBackground (millisec): 1"}));
  // All 500 runs of each blitter stay in the draw buffer.
  EXPECT_TRUE(Screen().presented.empty());
  // The draw buffer holds the clean background at the sprite's place.
  EXPECT_EQ(SurfacePixel(anim_area.draw_bits, 10, 5), 9);
}

TEST_F(KeyTest, PresentBenchmarkCopiesTheVisiblePartAndReleasesTheScreenFirst) {
  play_state.anim_pic = MakeSolidAnimation(1, 8, 6);
  MakeArea(64, 48);
  // The 8 x 6 sprite overhangs two edges: columns 60 to 63 leave a width of 4, and the two rows
  // above the top leave a height of 4.
  play_state.pos_x = 60;
  play_state.pos_y = -2;
  // Samples the screen handle at the moment the message is shown, since a check after ApplyKey
  // returns could not tell whether the release came before or after the message.
  class ScreenCheck : public common::MessageSink {
   public:
    void Show(const common::MessageBoxRecord& box) override {
      held_when_shown = area->screen_dc != nullptr;
      caption = box.caption;
    }
    const display::AnimArea* area = nullptr;
    // Starts true so that the test fails if Show is never called.
    bool held_when_shown = true;
    std::string caption;
  } check;
  check.area = &anim_area;
  // Declared after check, so it is destroyed before the sink it points to.
  const common::ScopedInstall<common::MessageSink> installed(&check);
  engine::ApplyKey(Key::F2, play_state, anim_area);
  EXPECT_EQ(check.caption, "500 * WinGBitBlt (millisec):");
  EXPECT_FALSE(check.held_when_shown);
  // One copy is expected per run. This is an ASSERT because front() below would be undefined on an
  // empty list.
  ASSERT_EQ(Screen().presented.size(), static_cast<std::size_t>(engine::kBenchRuns));
  EXPECT_EQ(Screen().presented.front().x, 60);
  EXPECT_EQ(Screen().presented.front().w, 4);
  EXPECT_EQ(Screen().presented.front().h, 4);
  EXPECT_EQ(Window().screens_held, 0);
}

TEST_F(KeyTest, PresentBenchmarkOutsideTheAreaCopiesNothing) {
  play_state.anim_pic = MakeSolidAnimation(1, 8, 6);
  MakeArea(64, 48);
  // The sprite ends at column -92, wholly left of the area, so there is nothing to copy, but the
  // timing message still appears.
  play_state.pos_x = -100;
  engine::ApplyKey(Key::F2, play_state, anim_area);
  EXPECT_TRUE(Screen().presented.empty());
  EXPECT_EQ(sink.Lines().size(), 1u);
}

}  // namespace
}  // namespace tamblin::test
