// Pause and the steps while paused, forward and back in every play mode, through a tag and with
// durations; and the frames' play order both ways.
#include <string>
#include <vector>

#include "engine/key_actions.h"
#include "engine/tick.h"
#include "support/playback_fixture.h"
#include "timeline/play_order.h"

namespace tamblin::test {
namespace {

using engine::Key;
using timeline::PlayPlace;

// Frame numbers of `count` places from `start`, forward (NextPlace) or back (PreviousPlace).
std::string Walk(PlayPlace start, int first, int last, int mode, int count, bool forward) {
  std::string frames;
  PlayPlace place = start;
  for (int i = 0; i < count; ++i) {
    place = forward ? timeline::NextPlace(place, first, last, mode)
                    : timeline::PreviousPlace(place, first, last, mode);
    if (!frames.empty()) frames += ' ';
    frames += std::to_string(place.frame_no);
  }
  return frames;
}

TEST(PlayOrderTest, BackRetracesForwardInEveryModeAndDirection) {
  const struct {
    int mode;
    int direction;
    int first;
    int last;
    const char* forward;
  } cases[] = {
      {settings::kPlayStandard, settings::kForward, 0, 3, "1 2 3 0 1 2 3 0 1 2"},
      {settings::kPlayReverse, settings::kBackward, 0, 3, "3 2 1 0 3 2 1 0 3 2"},
      {settings::kPlayPingPong, settings::kForward, 0, 3, "1 2 3 2 1 0 1 2 3 2"},
      {settings::kPlayPingPong, settings::kBackward, 0, 3, "1 2 3 2 1 0 1 2 3 2"},
      {settings::kPlayPingPong, settings::kForward, 2, 4, "3 4 3 2 3 4 3 2 3 4"},
      // Modes changed by a key during play: the direction turns only at an end.
      {settings::kPlayStandard, settings::kBackward, 0, 3, "1 2 3 0 1 2 3 0 1 2"},
      {settings::kPlayReverse, settings::kForward, 0, 3, "1 2 3 0 1 2 3 0 1 2"},
      {settings::kPlayPingPong, settings::kForward, 5, 5, "5 5 5 5 5 5 5 5 5 5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " direction " << c.direction
                                      << " range " << c.first << ".." << c.last);
    const PlayPlace start{c.first, c.direction};
    EXPECT_EQ(Walk(start, c.first, c.last, c.mode, 10, true), c.forward);
    // From every place of the forward run, one back is where the run was one place before.
    PlayPlace place = start;
    for (int i = 0; i < 12; ++i) {
      const PlayPlace next = timeline::NextPlace(place, c.first, c.last, c.mode);
      const PlayPlace back = timeline::PreviousPlace(next, c.first, c.last, c.mode);
      EXPECT_EQ(back.frame_no, place.frame_no) << "place " << i;
      // ... and going on from there gives the same frames as the run did.
      EXPECT_EQ(Walk(back, c.first, c.last, c.mode, 6, true),
                Walk(place, c.first, c.last, c.mode, 6, true))
          << "place " << i;
      place = next;
    }
  }
}

TEST(PlayOrderTest, BackThroughAPingPongGoesTheWayItCame) {
  // 0 1 2 3 2 1 0 1 ... forward; from the 2 on the way down, back is 3 2 1 0 1 2 3 2.
  const PlayPlace down{2, settings::kBackward};
  EXPECT_EQ(Walk(down, 0, 3, settings::kPlayPingPong, 8, false), "3 2 1 0 1 2 3 2");
  EXPECT_EQ(Walk({2, settings::kForward}, 0, 3, settings::kPlayPingPong, 8, false),
            "1 0 1 2 3 2 1 0");
  // Over the start of a loop to its end, in Standard and in Reverse.
  EXPECT_EQ(Walk({1, settings::kForward}, 0, 3, settings::kPlayStandard, 5, false), "0 3 2 1 0");
  EXPECT_EQ(Walk({2, settings::kBackward}, 0, 3, settings::kPlayReverse, 5, false), "3 0 1 2 3");
  // Ranges no step can leave: one frame, and a first frame beyond the last.
  EXPECT_EQ(Walk({4, settings::kForward}, 4, 4, settings::kPlayStandard, 3, false), "4 4 4");
  EXPECT_EQ(Walk({5, settings::kForward}, 5, 2, settings::kPlayStandard, 3, false), "5 5 5");
  // Numbers at the ends of 32 bits wrap, never overflow.
  EXPECT_EQ(Walk({INT32_MIN, settings::kBackward}, INT32_MIN, INT32_MAX, settings::kPlayStandard, 1,
                 false),
            std::to_string(INT32_MIN + 1));
}

class PauseTest : public PlaybackTest {
 protected:
  // `frames` solid 8 x 6 frames (frame f drawn as index f + 1) in a 64 x 48 area, a new frame at
  // every tick, range all frames.
  void Start(int frames, int mode) {
    play_state.anim_pic = MakeSolidAnimation(frames, 8, 6);
    play_state.first_frame_no = play_state.tag.all_first = 0;
    play_state.last_frame_no = play_state.tag.all_last = frames - 1;
    play_state.play_mode = play_state.tag.all_mode = mode;
    play_state.direction =
        mode == settings::kPlayReverse ? settings::kBackward : settings::kForward;
    play_state.new_frame_after = -1;
    play_state.new_pos_after = -1;
    play_state.change_frame = 1;
    play_state.delay = 40;
    MakeArea(64, 48);
  }

  // Another case on a fresh play state and area.
  void CloseAnimAreaForNextCase() {
    display::CloseAnimArea(anim_area);
    play_state = settings::PlayState{};
  }

  // The frame on screen at the sprite's place, read back from the draw buffer.
  int Shown() { return SurfacePixel(anim_area.draw_bits, play_state.old_x, play_state.old_y) - 1; }

  std::string Ticks(int count) {
    std::string frames;
    for (int i = 0; i < count; ++i) {
      EXPECT_EQ(engine::Tick(play_state, anim_area), 0);
      if (!frames.empty()) frames += ' ';
      frames += std::to_string(Shown());
    }
    return frames;
  }

  // The frames shown after each of `count` presses of `key`.
  std::string Presses(Key key, int count) {
    std::string frames;
    for (int i = 0; i < count; ++i) {
      engine::ApplyKey(key, play_state, anim_area);
      if (!frames.empty()) frames += ' ';
      frames += std::to_string(Shown());
      EXPECT_EQ(play_state.shown_frame, Shown());
    }
    return frames;
  }
};

TEST_F(PauseTest, StepsBothWaysInEveryModeAndResumesFromTheFrameShown) {
  const struct {
    int mode;
    const char* before;   // six ticks, then Pause
    const char* back;     // five presses of ","
    const char* forward;  // seven presses of "."
    const char* after;    // three ticks after Pause again
  } cases[] = {
      {settings::kPlayStandard, "0 1 2 3 0 1", "0 3 2 1 0", "1 2 3 0 1 2 3", "0 1 2"},
      {settings::kPlayReverse, "0 3 2 1 0 3", "0 1 2 3 0", "3 2 1 0 3 2 1", "0 3 2"},
      {settings::kPlayPingPong, "0 1 2 3 2 1", "2 3 2 1 0", "1 2 3 2 1 0 1", "2 3 2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << c.mode);
    CloseAnimAreaForNextCase();
    Start(4, c.mode);
    EXPECT_EQ(Ticks(6), c.before);
    engine::ApplyKey(Key::Pause, play_state, anim_area);
    // Paused, no tick steps and the clock is not read.
    const std::uint32_t readings = clock.readings;
    EXPECT_EQ(engine::Tick(play_state, anim_area), 1);
    EXPECT_EQ(clock.readings, readings);
    EXPECT_EQ(Presses(Key::StepBack, 5), c.back);
    EXPECT_EQ(Presses(Key::StepForward, 7), c.forward);
    engine::ApplyKey(Key::Pause, play_state, anim_area);
    EXPECT_EQ(Ticks(3), c.after);
  }
}

TEST_F(PauseTest, TheSpriteStaysWhereItIsShown) {
  Start(4, settings::kPlayStandard);
  play_state.change_frame = 0;
  play_state.change_position = 1;
  play_state.new_frame_after = 2;
  play_state.step_x = 5;
  play_state.pos_x = 10;
  play_state.pos_y = 20;
  Ticks(3);  // drawn at 15, 20, 25; frames 0 0 1
  ASSERT_EQ(play_state.old_x, 25);
  engine::ApplyKey(Key::Pause, play_state, anim_area);
  EXPECT_EQ(Presses(Key::StepForward, 2), "2 3");
  EXPECT_EQ(Presses(Key::StepBack, 3), "2 1 0");
  EXPECT_EQ(play_state.old_x, 25);
  EXPECT_EQ(play_state.old_y, 20);
  // Only the sprite's one place holds it: the place of the steps before is background again.
  EXPECT_EQ(SurfacePixel(anim_area.draw_bits, 20, 20), 0);
  engine::ApplyKey(Key::Pause, play_state, anim_area);
  EXPECT_EQ(Ticks(1), "0");
  EXPECT_EQ(play_state.old_x, 30);
}

TEST_F(PauseTest, StepsStayInThePlayingTagAndShowEachFramesDuration) {
  Start(6, settings::kPlayStandard);
  const std::vector<int> durations = {10, 20, 30, 40, 50, 60};
  int f = 0;
  for (picture::FrameNode* n = play_state.anim_pic->first_frame; n != nullptr; n = n->next) {
    n->duration = durations[f++];
  }
  play_state.frames.durations = 1;
  picture::PicStruct* pic = play_state.anim_pic;
  pic->tags = static_cast<picture::FrameTag*>(common::lcalloc(sizeof(picture::FrameTag)));
  pic->tags[pic->tag_count++] = {common::lstrdup("wave"), 2, 4, picture::kTagPingPongReverse, 0};
  engine::ApplyKey(Key::T, play_state, anim_area);
  ASSERT_EQ(play_state.last_frame_no, 4);
  EXPECT_EQ(Ticks(3), "4 3 2");
  engine::ApplyKey(Key::Pause, play_state, anim_area);
  std::string waits;
  for (int i = 0; i < 4; ++i) {
    engine::ApplyKey(Key::StepBack, play_state, anim_area);
    waits += std::to_string(Shown()) + "/" + std::to_string(play_state.last_wait) + " ";
  }
  EXPECT_EQ(waits, "3/40 4/50 3/40 2/30 ");
  // At half speed the strip's wait is the duration doubled.
  engine::ApplyKey(Key::SlowDown, play_state, anim_area);
  engine::ApplyKey(Key::StepForward, play_state, anim_area);
  EXPECT_EQ(Shown(), 3);
  EXPECT_EQ(play_state.last_wait, 80u);
}

TEST_F(PauseTest, SpaceInKeypressModeStepsUnlessPaused) {
  Start(4, settings::kPlayStandard);
  play_state.keypress_mode = 1;
  EXPECT_EQ(engine::Tick(play_state, anim_area), 1);
  engine::ApplyKey(Key::Space, play_state, anim_area);
  EXPECT_EQ(Ticks(1), "0");
  engine::ApplyKey(Key::Pause, play_state, anim_area);
  // A Space during the pause is used up without a step; "." steps.
  engine::ApplyKey(Key::Space, play_state, anim_area);
  EXPECT_EQ(engine::Tick(play_state, anim_area), 1);
  EXPECT_EQ(play_state.step_request, 0);
  EXPECT_EQ(Presses(Key::StepForward, 1), "1");
  engine::ApplyKey(Key::Pause, play_state, anim_area);
  EXPECT_EQ(engine::Tick(play_state, anim_area), 1);
  engine::ApplyKey(Key::Space, play_state, anim_area);
  EXPECT_EQ(Ticks(1), "2");
}

TEST_F(PauseTest, StepKeysDoNothingWhilePlayingOrWithoutAnAnimation) {
  Start(4, settings::kPlayStandard);
  Ticks(2);
  const std::uint32_t readings = clock.readings;
  engine::ApplyKey(Key::StepForward, play_state, anim_area);
  engine::ApplyKey(Key::StepBack, play_state, anim_area);
  EXPECT_EQ(Shown(), 1);
  EXPECT_EQ(play_state.frame_no, 2);
  EXPECT_EQ(clock.readings, readings);
  // After the window closed: the keys find nothing to draw on.
  engine::ApplyKey(Key::Pause, play_state, anim_area);
  display::CloseAnimArea(anim_area);
  engine::ApplyKey(Key::StepForward, play_state, anim_area);
  engine::ApplyKey(Key::N, play_state, anim_area);
  EXPECT_EQ(play_state.frame_no, 2);
}

}  // namespace
}  // namespace tamblin::test
