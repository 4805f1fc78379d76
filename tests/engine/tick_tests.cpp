/*
 * Calls engine::Tick one step at a time on a virtual clock and checks what was drawn, where, and
 * how long the wait took. The fixture's play_state carries everything from one tick to the next: a
 * test sets fields, ticks, then reads the drawn pixel, the fields Tick moved on and the clock's
 * list of sleeps. Tick returns 0 after a step and 1 when it made none and the loop should wait for
 * events. The table tests share one fixture across their cases, so they close the previous drawing
 * area before Start makes another, and fields Start does not set carry over unless reset.
 */
#include <algorithm>
#include <string>

#include "engine/between_steps.h"
#include "engine/tick.h"
#include "support/playback_fixture.h"

namespace tamblin::test {
namespace {

// Mouse and window state under the test's control. Once installed with ScopedInstall, a field
// changed between two ticks takes effect at the next Tick.
class FakeInput : public engine::InputState {
 public:
  bool LeftButtonDown() override { return button_down; }
  bool MainWindowMinimised() override { return minimised; }
  bool button_down = false;
  bool minimised = false;
};

class TickTest : public PlaybackTest {
 protected:
  // A 64 x 48 area of index 0 and `frames` solid 8 x 6 frames; range 0..frames-1, Standard.
  void Start(int frames = 4, int area_w = 64, int area_h = 48, int fw = 8, int fh = 6) {
    // Position, direction, play mode, delay and the change flags are left as they are, so a test
    // that loops over cases must set the ones it depends on.
    play_state.anim_pic = MakeSolidAnimation(frames, fw, fh);
    play_state.first_frame_no = 0;
    play_state.last_frame_no = frames - 1;
    // -1 switches a counter off: no move after a number of frames, and no new frame after a number
    // of moves.
    play_state.new_frame_after = -1;
    play_state.new_pos_after = -1;
    MakeArea(area_w, area_h);
  }

  // What the ticks drew: "frame@x,y" per tick, the frame read back from the draw buffer (-1
  // when the sprite was wholly outside).
  std::string RunTicks(int count, bool with_y = false) {
    std::string drawn;
    for (int i = 0; i < count; ++i) {
      EXPECT_EQ(engine::Tick(play_state, anim_area), 0);
      const int x = play_state.old_x;
      const int y = play_state.old_y;
      int frame = -1;
      // The frame is read at the sprite's top left corner, so it is -1 whenever that corner is
      // outside, even if other parts of the sprite are still in the area.
      if (x >= 0 && y >= 0 && x < anim_area.width && y < anim_area.height) {
        // Frame k is filled with index k + 1 over a background of 0; taking one off gives the
        // frame number, and bare background would read -1.
        frame = SurfacePixel(anim_area.draw_bits, x, y) - 1;
      }
      if (!drawn.empty()) drawn += ' ';
      drawn += std::to_string(frame) + "@" + std::to_string(x);
      if (with_y) drawn += "," + std::to_string(y);
    }
    return drawn;
  }

  // Only the frame numbers of what RunTicks drew.
  std::string Frames(int count) {
    // No bounds check here, unlike RunTicks: the sprite's top left corner has to stay inside the
    // area for the pixel read to be valid.
    std::string frames;
    for (int i = 0; i < count; ++i) {
      engine::Tick(play_state, anim_area);
      if (!frames.empty()) frames += ' ';
      frames +=
          std::to_string(SurfacePixel(anim_area.draw_bits, play_state.old_x, play_state.old_y) - 1);
    }
    return frames;
  }
};

struct ModeCase {
  const char* name;
  int frames;
  int first;
  int last;
  int mode;
  int direction;  // as PrepareAnimation sets it, or as a key left it
  const char* expected;
};

TEST_F(TickTest, PlayModesRunThroughTheRangeAsTheRuleSays) {
  // The starting frame is drawn before the first advance, so Reverse over 0..3 shows 0 and then
  // goes round to 3. Ping-Pong shows an end once as it turns: 2 3 2, not 2 3 3 2.
  const ModeCase cases[] = {
      {"standard 0..3", 4, 0, 3, settings::kPlayStandard, 0, "0 1 2 3 0 1 2 3 0"},
      {"reverse 0..3", 4, 0, 3, settings::kPlayReverse, 1, "0 3 2 1 0 3 2 1 0"},
      {"ping-pong 0..3", 4, 0, 3, settings::kPlayPingPong, 0, "0 1 2 3 2 1 0 1 2 3"},
      {"ping-pong 0..2", 3, 0, 2, settings::kPlayPingPong, 0, "0 1 2 1 0 1 2 1 0"},
      {"reverse 0..2", 3, 0, 2, settings::kPlayReverse, 1, "0 2 1 0 2 1 0"},
      {"standard 1..3", 4, 1, 3, settings::kPlayStandard, 0, "1 2 3 1 2 3 1"},
      // Modes changed by keys: the direction is kept until an end of the range.
      {"standard backward", 4, 0, 3, settings::kPlayStandard, 1, "2 1 0 1 2 3 0 1"},
      {"reverse forward", 4, 0, 3, settings::kPlayReverse, 0, "2 3 0 1 2 3"},
      {"ping-pong backward", 4, 0, 3, settings::kPlayPingPong, 1, "2 1 0 1 2 3 2"},
      // first > last in Standard: every advance lands on the first frame.
      {"first after last", 4, 3, 1, settings::kPlayStandard, 0, "3 3 3 3"},
  };
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(c.name);
    display::CloseAnimArea(anim_area);
    Start(c.frames);
    play_state.change_frame = 1;
    play_state.first_frame_no = c.first;
    play_state.last_frame_no = c.last;
    play_state.play_mode = c.mode;
    play_state.direction = c.direction;
    // A direction that does not match the mode starts at frame 2, in the middle of 0..3, so that
    // the kept direction is seen before an end of the range corrects it. The other cases start at
    // the range's first frame.
    play_state.frame_no = c.direction == 1 && c.mode != settings::kPlayReverse ? 2 : c.first;
    if (c.mode == settings::kPlayReverse && c.direction == 0) play_state.frame_no = 2;
    const std::string expected = c.expected;
    // Frame numbers are single digits parted by single spaces: 17 characters give (17 + 1) / 2 = 9
    // ticks. A frame number of 10 or more would upset this count.
    const int count = static_cast<int>((expected.size() + 1) / 2);
    EXPECT_EQ(Frames(count), expected);
  }
}

// A range of one or two frames turns at once: the frame number never leaves the range, in any
// mode and whichever direction a key left, so the sprite never blinks.
TEST_F(TickTest, ShortRangesKeepTheFrameInsideInEveryMode) {
  for (const int mode :
       {settings::kPlayStandard, settings::kPlayReverse, settings::kPlayPingPong}) {
    for (const int direction : {0, 1}) {
      for (const int first : {1, 2}) {
        SCOPED_TRACE(::testing::Message() << "mode " << mode << " direction " << direction
                                          << " range " << first << "..2");
        display::CloseAnimArea(anim_area);
        Start(4);
        play_state.change_frame = 1;
        play_state.first_frame_no = first;
        play_state.last_frame_no = 2;
        play_state.frame_no = first;
        play_state.play_mode = mode;
        play_state.direction = direction;
        const std::string drawn = Frames(6);
        if (first == 2) {
          EXPECT_EQ(drawn, "2 2 2 2 2 2");
        }
        // Between ticks frame_no is already the frame to be drawn next, so six further ticks check
        // the number itself and catch a value outside the range before it is drawn.
        for (int i = 0; i < 6; ++i) {
          engine::Tick(play_state, anim_area);
          EXPECT_GE(play_state.frame_no, first);
          EXPECT_LE(play_state.frame_no, 2);
        }
      }
    }
  }
  // Ping-Pong over two frames alternates them.
  display::CloseAnimArea(anim_area);
  Start(4);
  play_state.change_frame = 1;
  play_state.first_frame_no = 1;
  play_state.last_frame_no = 2;
  play_state.frame_no = 1;
  play_state.play_mode = settings::kPlayPingPong;
  // The direction is whatever the loop left behind. It makes no difference: from the first frame
  // of a two-frame range, both directions lead to the second.
  EXPECT_EQ(Frames(5), "1 2 1 2 1");
}

struct FlagCase {
  int change_frame;
  int change_position;
  int new_pos_after;
  int new_frame_after;
  const char* expected;
};

TEST_F(TickTest, FlagAndCounterCombinations) {
  // In the first row frames 0, 1 and 2 are drawn at 0, and three frames make the position due to
  // move, so frame 3 appears at 10. The fourth row is the mirror image: three moves, to 10, 20 and
  // 30, bring on frame 1 at 40. With both flags off, the limits of 3 start nothing.
  const FlagCase cases[] = {
      {1, 0, 3, -1, "0@0 1@0 2@0 3@10 0@10 1@10"},
      {1, 0, -1, -1, "0@0 1@0 2@0 3@0 0@0 1@0"},
      {0, 1, -1, 3, "0@10 0@20 0@30 1@40 1@50 1@60"},
      {0, 1, -1, -1, "0@10 0@20 0@30 0@40 0@50 0@60"},
      {1, 1, -1, -1, "0@10 1@20 2@30 3@40 0@50 1@60"},
      {0, 0, 3, 3, "0@0 0@0 0@0 0@0 0@0 0@0"},
  };
  for (const FlagCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "change_frame " << c.change_frame << " change_position "
                                      << c.change_position << " new_pos_after " << c.new_pos_after
                                      << " new_frame_after " << c.new_frame_after);
    display::CloseAnimArea(anim_area);
    // Clears the position and the counters of the case before, which would shift when the next
    // move or frame falls due. It has to come before Start, whose sheet and range it would
    // otherwise wipe out.
    play_state = settings::PlayState{};
    play_state.old_x = play_state.old_y = 0;
    Start(4);
    play_state.change_frame = c.change_frame;
    play_state.change_position = c.change_position;
    play_state.new_pos_after = c.new_pos_after;
    play_state.new_frame_after = c.new_frame_after;
    play_state.step_x = 10;
    EXPECT_EQ(RunTicks(6), c.expected);
  }
}

TEST_F(TickTest, DefaultsDrawFiveFramesInPlaceThenMove) {
  Start(6, 640, 480, 40, 30);
  play_state.change_frame = 1;
  play_state.new_pos_after = 5;
  play_state.step_x = 50;
  play_state.pos_x = 0;
  play_state.pos_y = 300;
  EXPECT_EQ(RunTicks(10, true),
            "0@0,300 1@0,300 2@0,300 3@0,300 4@0,300 5@50,300 0@50,300 1@50,300 2@50,300 3@50,300");
  // The tenth frame was drawn at 50, yet pos_x is already 100: the fifth frame at a place triggers
  // the move after its drawing, ready for the next tick.
  EXPECT_EQ(play_state.pos_x, 100);
}

struct WrapCase {
  const char* name;
  int start_x;
  int start_y;
  int step_x;
  int step_y;
  const char* expected;  // drawn positions
};

TEST_F(TickTest, SpriteWrapsOnceWhollyOutside) {
  // A sprite wraps when its position passes the area's size or falls below minus its own size,
  // both strictly. With a width of 640, 590 + 50 = 640 stays for one step, and 690 becomes -40.
  // Going left, -40 stays, and -90 becomes 640.
  const WrapCase cases[] = {
      {"right edge", 500, 10, 50, 0, "550,10 600,10 -40,10 10,10 60,10"},
      {"exactly the width stays one step", 590, 10, 50, 0, "640,10 -40,10 10,10"},
      {"left edge", 60, 10, -50, 0, "10,10 -40,10 640,10 590,10"},
      {"bottom edge", 0, 60, 0, 20, "0,80 0,100 0,-30 0,-10"},
      {"top edge", 0, 10, 0, -20, "0,-10 0,-30 0,100 0,80"},
  };
  for (const WrapCase& c : cases) {
    SCOPED_TRACE(c.name);
    display::CloseAnimArea(anim_area);
    Start(1, 640, 100, 40, 30);
    play_state.change_position = 1;
    play_state.pos_x = c.start_x;
    play_state.pos_y = c.start_y;
    play_state.step_x = c.step_x;
    play_state.step_y = c.step_y;
    std::string drawn;
    const std::string expected = c.expected;
    for (std::size_t i = 0, n = 1 + std::count(expected.begin(), expected.end(), ' '); i < n; ++i) {
      engine::Tick(play_state, anim_area);
      if (!drawn.empty()) drawn += ' ';
      drawn += std::to_string(play_state.old_x) + "," + std::to_string(play_state.old_y);
    }
    EXPECT_EQ(drawn, expected);
  }
}

TEST_F(TickTest, PositionsWrapAroundThe32BitRangeWithoutFault) {
  Start(1);
  play_state.change_position = 1;
  play_state.pos_x = 0;
  play_state.step_x = INT32_MAX;
  // One below the wrap: this tick's move counts one more and must give INT32_MIN. Plain signed
  // addition would be undefined behaviour in C++ here.
  play_state.positions_since_frame = INT32_MAX;
  engine::Tick(play_state, anim_area);  // INT32_MAX > width: placed at -fw
  EXPECT_EQ(play_state.pos_x, -8);
  EXPECT_EQ(play_state.positions_since_frame, INT32_MIN);
  engine::Tick(play_state,
               anim_area);  // -8 + INT32_MAX wraps to a large positive value, again placed at -fw
  EXPECT_EQ(play_state.pos_x, -8);
}

TEST_F(TickTest, KeypressModeStepsOncePerSpace) {
  Start(4);
  play_state.change_frame = 1;
  play_state.keypress_mode = 1;
  // No step is requested, so Tick returns 1 and leaves the frame alone. Each request below buys
  // exactly one step, because Tick clears it.
  EXPECT_EQ(engine::Tick(play_state, anim_area), 1);
  EXPECT_EQ(play_state.frame_no, 0);
  play_state.step_request = 1;  // Space
  EXPECT_EQ(engine::Tick(play_state, anim_area), 0);
  EXPECT_EQ(play_state.frame_no, 1);
  EXPECT_EQ(play_state.step_request, 0);
  EXPECT_EQ(engine::Tick(play_state, anim_area), 1);
  EXPECT_EQ(play_state.frame_no, 1);
}

TEST_F(TickTest, SpaceOutsideKeypressModeIsClearedWithoutExtraStep) {
  Start(4);
  play_state.change_frame = 1;
  play_state.step_request = 1;
  EXPECT_EQ(engine::Tick(play_state, anim_area), 0);
  EXPECT_EQ(play_state.step_request, 0);
  EXPECT_EQ(play_state.frame_no, 1);
}

TEST_F(TickTest, HeldButtonStopsUnlessMinimised) {
  Start(4);
  FakeInput input;
  const common::ScopedInstall<engine::InputState> installed(&input);
  play_state.change_frame = 1;
  input.button_down = true;
  EXPECT_EQ(engine::Tick(play_state, anim_area), 1);
  EXPECT_EQ(play_state.frame_no, 0);
  // A held button no longer stops playback once the window is minimised, though button_down is
  // still true.
  input.minimised = true;
  EXPECT_EQ(engine::Tick(play_state, anim_area), 0);
  EXPECT_EQ(play_state.frame_no, 1);
  input.minimised = false;
  input.button_down = false;
  EXPECT_EQ(engine::Tick(play_state, anim_area), 0);
  EXPECT_EQ(play_state.frame_no, 2);
}

TEST_F(TickTest, SpaceWhileButtonHeldInKeypressModeIsUsedUpWithoutStep) {
  Start(4);
  FakeInput input;
  const common::ScopedInstall<engine::InputState> installed(&input);
  play_state.change_frame = 1;
  play_state.keypress_mode = 1;
  play_state.step_request = 1;
  input.button_down = true;
  EXPECT_EQ(engine::Tick(play_state, anim_area), 1);
  // The request is cleared even though the button blocked the step; if it were kept, releasing the
  // button would cause a late step at the next tick.
  EXPECT_EQ(play_state.step_request, 0);
  input.button_down = false;
  EXPECT_EQ(engine::Tick(play_state, anim_area), 1);
  EXPECT_EQ(play_state.frame_no, 0);
}

// An empty playback window must not spin a core: the loop is told to wait for events.
TEST_F(TickTest, WithoutAreaWindowNothingIsDrawnAndTheLoopWaits) {
  // With the window factory failing, InitAnimArea returns 0 and there is no area to draw in. The
  // fields are set by hand because Start would go through MakeArea.
  factory.fail = true;
  play_state.anim_pic = MakeSolidAnimation(2, 8, 6);
  play_state.change_frame = 1;
  play_state.last_frame_no = 1;
  EXPECT_EQ(display::InitAnimArea(anim_area, 0, 0, 64, 48, 1, nullptr, 0, play_state.zoom), 0);
  EXPECT_EQ(engine::Tick(play_state, anim_area), 1);
  EXPECT_EQ(play_state.frame_no, 0);
  // Tick gave up before reading the clock, so it timed no step and waited for nothing.
  EXPECT_EQ(clock.readings, 0u);
}

TEST_F(TickTest, WaitSleepsAllButTheLastMillisecondFromTheStepsStart) {
  Start(4);
  play_state.delay = 30;
  const std::uint32_t start = clock.now();
  engine::Tick(play_state, anim_area);
  // The reading after the step is 1 ms past the first, which leaves 29 of the 30 ms. All but the
  // last of these are slept, 28, and the rest is passed by reading the clock.
  EXPECT_EQ(clock.sleeps, (std::vector<std::uint32_t>{28}));
  EXPECT_GE(clock.now() - start, 30u);
  EXPECT_LE(clock.now() - start, 32u);
}

// Work that comes at `at` on the virtual clock; the waits before it sleep on the clock.
class WorkAt : public engine::BetweenSteps {
 public:
  WorkAt(clocks::VirtualClock& clock, std::uint32_t at, const settings::PlayState& state)
      : clock_(clock), at_(at), state_(state) {}
  bool WaitForWork(std::uint32_t ms) override {
    // came_ lets the work arrive once only. Without it the condition would stay true after at_,
    // and at_ - now would wrap to a huge unsigned advance.
    if (!came_ && clock_.now() + ms >= at_) {
      // Advance moves the time without adding to clock.sleeps, so the test can tell the wait after
      // the work from the one before it.
      clock_.Advance(at_ - clock_.now());
      came_ = true;
      return true;
    }
    clock_.SleepMs(ms);
    return false;
  }
  void DoWork() override {
    done_at.push_back(clock_.now());
    frame_then = state_.frame_no;
  }
  std::vector<std::uint32_t> done_at;
  std::int32_t frame_then = -1;

 private:
  clocks::VirtualClock& clock_;
  std::uint32_t at_;
  const settings::PlayState& state_;
  bool came_ = false;
};

TEST_F(TickTest, WorkDuringTheWaitIsDoneAtOnceAfterTheStepAndTheTickKeepsItsTime) {
  Start(4);
  play_state.change_frame = 1;
  play_state.delay = 100;
  const std::uint32_t start = clock.now();
  WorkAt work(clock, start + 30, play_state);
  const common::ScopedInstall<engine::BetweenSteps> installed(&work);
  engine::Tick(play_state, anim_area);
  EXPECT_EQ(work.done_at, (std::vector<std::uint32_t>{start + 30}));
  EXPECT_EQ(work.frame_then, 1);  // the step was done before the work
  EXPECT_GE(clock.now() - start, 100u);
  EXPECT_LE(clock.now() - start, 103u);
  // Past the work, the wait slept for what was left of the tick.
  ASSERT_EQ(clock.sleeps.size(), 1u);
  // 70 of the 100 ms remain after the work at 30; the last millisecond and the clock readings
  // since then come off the sleep.
  EXPECT_GE(clock.sleeps[0], 66u);
  EXPECT_LE(clock.sleeps[0], 69u);
}

TEST_F(TickTest, WaitMeasuresAcrossTheClocksWrapAround) {
  clock = clocks::VirtualClock(0xFFFFFFF0u, 1);
  Start(4);
  play_state.delay = 40;
  engine::Tick(play_state, anim_area);
  EXPECT_EQ(clock.sleeps, (std::vector<std::uint32_t>{38}));
  // The clock starts 16 ms before the 32-bit wrap and ends at 25 after it. Unsigned subtraction
  // still gives the true elapsed time.
  EXPECT_EQ(clock.now(), 0xFFFFFFF0u + 41u);
}

TEST_F(TickTest, StepLongerThanDelayDoesNotWait) {
  // Each reading costs 50 ms, so the first reading after the step is already past the delay.
  clock = clocks::VirtualClock(0, 50);
  Start(4);
  play_state.delay = 20;
  engine::Tick(play_state, anim_area);
  EXPECT_TRUE(clock.sleeps.empty());
  // Two readings, one at the start and one after the step, are the least a tick takes; more would
  // mean that it polled.
  EXPECT_EQ(clock.readings, 2u);
}

TEST_F(TickTest, ZeroAndNegativeDelaysDoNotWait) {
  Start(4);
  // Converted to unsigned without a check, -5 would become a wait of about 4.29 billion ms.
  for (int delay : {0, -5, INT32_MIN}) {
    SCOPED_TRACE(delay);
    clock.sleeps.clear();
    clock.readings = 0;
    play_state.delay = delay;
    EXPECT_EQ(engine::Tick(play_state, anim_area), 0);
    EXPECT_TRUE(clock.sleeps.empty());
    EXPECT_EQ(clock.readings, 2u);
  }
}

}  // namespace
}  // namespace tamblin::test
