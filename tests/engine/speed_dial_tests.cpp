// The speed dial: every wait divided by the factor on the virtual clock, the tick time and the
// durations untouched, the keys' limits, and what the strip says.
#include <string>
#include <vector>

#include "engine/key_actions.h"
#include "engine/status_line.h"
#include "engine/tick.h"
#include "support/playback_fixture.h"
#include "timeline/speed_dial.h"

namespace tamblin::test {
namespace {

using engine::Key;

class SpeedDialTest : public PlaybackTest {
 protected:
  // Four solid frames with the given durations (none: the tick time plays), a new frame at
  // every tick, Standard.
  void Start(const std::vector<int>& durations) {
    play_state.anim_pic = MakeSolidAnimation(4, 8, 6);
    int f = 0;
    for (picture::FrameNode* n = play_state.anim_pic->first_frame; n != nullptr; n = n->next) {
      if (!durations.empty()) n->duration = durations[f++];
    }
    play_state.frames.durations = durations.empty() ? 0 : 1;
    play_state.first_frame_no = 0;
    play_state.last_frame_no = 3;
    play_state.new_frame_after = -1;
    play_state.new_pos_after = -1;
    play_state.change_frame = 1;
    play_state.delay = 100;
    MakeArea(64, 48);
  }

  // Milliseconds the virtual clock moved over each of `count` ticks; each tick costs the clock
  // a reading or two besides its wait, which the wait already counts from its start.
  std::vector<std::uint32_t> Waits(int count) {
    std::vector<std::uint32_t> waits;
    for (int i = 0; i < count; ++i) {
      const std::uint32_t before = clock.now();
      engine::Tick(play_state, anim_area);
      const std::uint32_t took = clock.now() - before;
      EXPECT_GE(took, play_state.last_wait);
      EXPECT_LE(took, play_state.last_wait + 3);
      waits.push_back(play_state.last_wait);
    }
    return waits;
  }
};

TEST_F(SpeedDialTest, EveryWaitIsDividedByTheFactor) {
  Start({30, 0, 70, 10});
  const struct {
    std::vector<Key> keys;
    std::vector<std::uint32_t> waits;  // two rounds of the four frames
  } cases[] = {
      {{}, {30, 0, 70, 10, 30, 0, 70, 10}},
      {{Key::SlowDown}, {60, 0, 140, 20, 60, 0, 140, 20}},
      {{Key::SlowDown, Key::SlowDown, Key::SlowDown}, {240, 0, 560, 80, 240, 0, 560, 80}},
      {{Key::SpeedUp}, {15, 0, 35, 5, 15, 0, 35, 5}},
      // 8x: 3.75, 0, 8.75, 1.25 ms; what each division leaves goes to the next wait, so two
      // rounds last 27 ms, 220 / 8 to the millisecond.
      {{Key::SpeedUp, Key::SpeedUp, Key::SpeedUp}, {3, 0, 9, 1, 4, 0, 9, 1}},
  };
  for (const auto& c : cases) {
    engine::ApplyKey(Key::NormalSpeed, play_state, anim_area);
    play_state.frame_no = 0;
    for (Key key : c.keys) engine::ApplyKey(key, play_state, anim_area);
    SCOPED_TRACE(timeline::SpeedText(play_state.speed_shift));
    EXPECT_EQ(Waits(8), c.waits);
  }
  // The durations and the tick time are as the sheet and the settings gave them.
  EXPECT_EQ(play_state.anim_pic->first_frame->next->next->duration, 70);
  EXPECT_EQ(play_state.delay, 100);
  EXPECT_EQ(play_state.duration_offset, 0);
}

TEST_F(SpeedDialTest, TheTickTimeIsDividedAndTheArrowsStillChangeIt) {
  Start({});
  engine::ApplyKey(Key::SlowDown, play_state, anim_area);
  EXPECT_EQ(Waits(2), (std::vector<std::uint32_t>{200, 200}));
  engine::ApplyKey(Key::Down, play_state, anim_area);  // the tick time 150, as at 1x
  EXPECT_EQ(play_state.delay, 150);
  EXPECT_EQ(Waits(1), (std::vector<std::uint32_t>{300}));
  for (int i = 0; i < 4; ++i) engine::ApplyKey(Key::SpeedUp, play_state, anim_area);
  EXPECT_EQ(play_state.speed_shift, 3);  // 8x at most
  EXPECT_EQ(Waits(4), (std::vector<std::uint32_t>{18, 19, 19, 19}));
  play_state.delay = 0;
  EXPECT_EQ(Waits(1), (std::vector<std::uint32_t>{0}));
}

TEST_F(SpeedDialTest, KeysStopAtAnEighthAndEightTimesAndTheStripNamesTheSpeed) {
  Start({});
  std::string seen;
  for (int i = 0; i < 5; ++i) {
    engine::ApplyKey(Key::SlowDown, play_state, anim_area);
    seen += timeline::SpeedText(play_state.speed_shift) + " ";
  }
  EXPECT_EQ(seen, "0.5x 0.25x 0.125x 0.125x 0.125x ");
  seen.clear();
  for (int i = 0; i < 8; ++i) {
    engine::ApplyKey(Key::SpeedUp, play_state, anim_area);
    seen += timeline::SpeedText(play_state.speed_shift) + " ";
  }
  EXPECT_EQ(seen, "0.25x 0.5x 1x 2x 4x 8x 8x 8x ");
  engine::ApplyKey(Key::NormalSpeed, play_state, anim_area);
  EXPECT_EQ(play_state.speed_shift, 0);

  const auto strip = [&] { return engine::StatusText(play_state, {}); };
  EXPECT_EQ(strip().find("speed"), std::string::npos) << strip();
  engine::ApplyKey(Key::SlowDown, play_state, anim_area);
  EXPECT_NE(strip().find(" \xC2\xB7 0.5x speed"), std::string::npos) << strip();
  engine::ApplyKey(Key::Pause, play_state, anim_area);
  engine::ApplyKey(Key::N, play_state, anim_area);
  engine::ApplyKey(Key::G, play_state, anim_area);
  EXPECT_NE(strip().find("0.5x speed \xC2\xB7 paused \xC2\xB7 onion 1,1 \xC2\xB7 grid"),
            std::string::npos)
      << strip();
}

TEST(SpeedWaitTest, CarryKeepsTheTimingEvenAndLargeWaitsDoNotOverflow) {
  std::uint32_t carry = 0;
  std::uint64_t total = 0;
  for (int i = 0; i < 80; ++i) total += timeline::SpeedWait(7, 3, carry);
  EXPECT_EQ(total, 70u);  // 80 waits of 7 ms at 8x: 560 / 8
  carry = 5;
  EXPECT_EQ(timeline::SpeedWait(1000, 0, carry), 1000u);
  EXPECT_EQ(carry, 0u);
  EXPECT_EQ(timeline::SpeedWait(UINT32_MAX, -3, carry), static_cast<std::uint32_t>(INT32_MAX));
  EXPECT_EQ(timeline::SpeedWait(INT32_MAX, 3, carry), static_cast<std::uint32_t>(INT32_MAX / 8));
  // A shift beyond the dial counts as its nearer end.
  EXPECT_EQ(timeline::SpeedWait(80, 9, carry), 10u);
}

}  // namespace
}  // namespace tamblin::test
