#include "engine/tick.h"

#include <algorithm>

#include "clocks/current_clock.h"
#include "common/wrapping.h"
#include "display/composition.h"
#include "engine/between_steps.h"
#include "engine/input_state.h"
#include "engine/step_observer.h"
#include "engine/step_rate.h"
#include "picture/pic_struct.h"
#include "settings/play_state.h"
#include "timeline/frame_timing.h"
#include "timeline/onion_frames.h"
#include "timeline/play_order.h"
#include "timeline/speed_dial.h"

namespace tamblin::engine {

namespace {

using common::WrapAdd;
using common::WrapNeg;
using common::WrapSub;

// Waits until `delay` milliseconds have passed since `start`. Sleeps through all but the last
// millisecond, which it spins, so the pace keeps the clock's resolution without burning a core.
// Work that comes meanwhile is done at once, and the wait goes on after it.
void WaitSince(clocks::Clock& clock, std::uint32_t start, std::uint32_t delay) {
  BetweenSteps* work = common::Installed<BetweenSteps>::Current();
  for (;;) {
    const std::uint32_t elapsed = clock.NowMs() - start;
    if (elapsed >= delay) return;
    const std::uint32_t remaining = delay - elapsed;
    if (remaining <= 1) continue;
    if (work == nullptr) {
      clock.SleepMs(remaining - 1);
    } else if (work->WaitForWork(remaining - 1)) {
      work->DoWork();
    }
  }
}

}  // namespace

std::int32_t Tick(settings::PlayState& state, display::AnimArea& area) {
  // A Space pressed during the pause is used up without a step, as one pressed while the left
  // button holds the animation.
  if (state.paused != 0) {
    state.step_request = 0;
    return 1;
  }
  if (state.keypress_mode != 0 && state.step_request == 0) return 1;
  state.step_request = 0;
  InputState* input = common::Installed<InputState>::Current();
  if (input != nullptr && input->LeftButtonDown() && !input->MainWindowMinimised()) return 1;
  // Without the area nothing will ever be drawn: the loop waits for events (the close) rather
  // than polling for ever.
  if (area.window == nullptr) return 1;

  clocks::Clock& clock = clocks::CurrentClock();
  const std::uint32_t start = clock.NowMs();
  step_rate.Record(start);
  StepAnimation(state, area);
  const std::uint32_t delay = timeline::SpeedWait(timeline::TickWait(state, state.shown_frame),
                                                  state.speed_shift, state.speed_carry);
  state.last_wait = delay;
  if (StepObserver* observer = common::Installed<StepObserver>::Current()) observer->StepShown();
  WaitSince(clock, start, delay);
  return 0;
}

void StepAnimation(settings::PlayState& state, display::AnimArea& area) {
  const std::int32_t area_w = area.width;
  const std::int32_t area_h = area.height;
  const std::int32_t fw = state.anim_pic != nullptr ? state.anim_pic->width : 0;
  const std::int32_t fh = state.anim_pic != nullptr ? state.anim_pic->height : 0;

  if (state.change_position != 0) {
    state.pos_x = WrapAdd(state.pos_x, state.step_x);
    state.pos_y = WrapAdd(state.pos_y, state.step_y);
    state.positions_since_frame = WrapAdd(state.positions_since_frame, 1);
  }

  // Wholly outside on one side: come back just outside the opposite side.
  if (state.pos_x > area_w) state.pos_x = WrapNeg(fw);
  if (state.pos_y > area_h) state.pos_y = WrapNeg(fh);
  if (state.pos_x < WrapNeg(fw)) state.pos_x = area_w;
  if (state.pos_y < WrapNeg(fh)) state.pos_y = area_h;

  display::ComposeFrame(state, area, timeline::OnionSkinFor(state));
  state.shown_direction = state.direction;

  if (state.new_frame_after > 1 && state.positions_since_frame == state.new_frame_after) {
    AdvanceFrame(state);
    state.positions_since_frame = 0;
  }
  if (state.change_frame != 0) {
    state.frames_since_position = WrapAdd(state.frames_since_position, 1);
    AdvanceFrame(state);
  }
  // This move is wrapped only by the next step.
  if (state.new_pos_after > 1 && state.frames_since_position == state.new_pos_after) {
    state.pos_x = WrapAdd(state.pos_x, state.step_x);
    state.pos_y = WrapAdd(state.pos_y, state.step_y);
    state.frames_since_position = 0;
  }
}

void AdvanceFrame(settings::PlayState& state) {
  const timeline::PlayPlace place =
      timeline::NextPlace({state.frame_no, state.direction}, state.first_frame_no,
                          state.last_frame_no, state.play_mode);
  state.frame_no = place.frame_no;
  state.direction = place.direction;
}

}  // namespace tamblin::engine
