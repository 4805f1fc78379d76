#include "engine/paused_step.h"

#include "common/installed.h"
#include "display/composition.h"
#include "engine/frame_timing.h"
#include "engine/onion_frames.h"
#include "engine/play_order.h"
#include "engine/speed_dial.h"
#include "engine/step_observer.h"
#include "engine/tick.h"

namespace tamblin::engine {

namespace {

bool CanDraw(const settings::PlayState& state, const display::AnimArea& area) {
  return area.window != nullptr && area.draw_bits != nullptr && state.anim_pic != nullptr;
}

// Composes the frame of `place` where the sprite is shown (where the play state would draw it
// before the first step). The position the next step moves from stays.
void DrawAtShownPlace(settings::PlayState& state, display::AnimArea& area, PlayPlace place) {
  const std::int32_t keep_x = state.pos_x;
  const std::int32_t keep_y = state.pos_y;
  if (state.shown_frame >= 0) {
    state.pos_x = state.old_x;
    state.pos_y = state.old_y;
  }
  state.frame_no = place.frame_no;
  state.direction = place.direction;
  display::ComposeFrame(state, area, OnionSkinFor(state));
  state.shown_direction = state.direction;
  state.pos_x = keep_x;
  state.pos_y = keep_y;
}

}  // namespace

void StepWhilePaused(settings::PlayState& state, display::AnimArea& area, bool forward) {
  if (state.paused == 0 || !CanDraw(state, area)) return;
  const std::int32_t first = state.first_frame_no;
  const std::int32_t last = state.last_frame_no;
  PlayPlace target{state.frame_no, state.direction};
  if (state.shown_frame >= 0) {
    const PlayPlace shown{state.shown_frame, state.shown_direction};
    target = forward ? NextPlace(shown, first, last, state.play_mode)
                     : PreviousPlace(shown, first, last, state.play_mode);
  } else if (!forward) {
    target = PreviousPlace(target, first, last, state.play_mode);
  }
  DrawAtShownPlace(state, area, target);
  // As after a step's drawing: the frame advances when every tick changes it.
  if (state.change_frame != 0) AdvanceFrame(state);
  std::uint32_t carry = 0;
  state.last_wait = SpeedWait(TickWait(state, state.shown_frame), state.speed_shift, carry);
  if (StepObserver* observer = common::Installed<StepObserver>::Current()) observer->StepShown();
}

void RedrawShownFrame(settings::PlayState& state, display::AnimArea& area) {
  if (state.shown_frame < 0 || !CanDraw(state, area)) return;
  const PlayPlace next{state.frame_no, state.direction};
  DrawAtShownPlace(state, area, {state.shown_frame, state.shown_direction});
  state.frame_no = next.frame_no;
  state.direction = next.direction;
}

}  // namespace tamblin::engine
