/*
 * Draws single frames outside the normal tick, for stepping while paused and for refreshing the
 * picture. Both entry points go through DrawAtShownPlace, which composes at the sprite's visible
 * position and leaves frame_no and direction at the frame just drawn. Each caller then settles
 * those two fields itself: a step may advance them, a redraw puts them back.
 */
#include "engine/paused_step.h"

#include "common/installed.h"
#include "display/composition.h"
#include "engine/step_observer.h"
#include "engine/tick.h"
#include "timeline/frame_timing.h"
#include "timeline/onion_frames.h"
#include "timeline/play_order.h"
#include "timeline/speed_dial.h"

namespace tamblin::engine {

namespace {

bool CanDraw(const settings::PlayState& state, const display::AnimArea& area) {
  return area.window != nullptr && area.draw_bits != nullptr && state.anim_pic != nullptr;
}

// Composes the frame of `place` where the sprite is shown (where the play state would draw it
// before the first step). The position the next step moves from stays.
void DrawAtShownPlace(settings::PlayState& state, display::AnimArea& area,
                      timeline::PlayPlace place) {
  // The position may already be ahead of the picture, since StepAnimation can move it after
  // drawing; it is lent out for the compose and restored below.
  const std::int32_t keep_x = state.pos_x;
  const std::int32_t keep_y = state.pos_y;
  // A negative shown_frame means nothing has been drawn yet, so old_x and old_y are not used and
  // the current position serves.
  if (state.shown_frame >= 0) {
    state.pos_x = state.old_x;
    state.pos_y = state.old_y;
  }
  state.frame_no = place.frame_no;
  state.direction = place.direction;
  display::ComposeFrame(state, area, timeline::OnionSkinFor(state));
  state.shown_direction = state.direction;
  state.pos_x = keep_x;
  state.pos_y = keep_y;
}

}  // namespace

void StepWhilePaused(settings::PlayState& state, display::AnimArea& area, bool forward) {
  if (state.paused == 0 || !CanDraw(state, area)) return;
  const std::int32_t first = state.first_frame_no;
  const std::int32_t last = state.last_frame_no;
  timeline::PlayPlace target{state.frame_no, state.direction};
  // Counts from the frame on screen, because frame_no may already have advanced. With frame 4
  // shown and frame_no at 5, stepping from frame_no would skip frame 5.
  if (state.shown_frame >= 0) {
    const timeline::PlayPlace shown{state.shown_frame, state.shown_direction};
    target = forward ? timeline::NextPlace(shown, first, last, state.play_mode)
                     : timeline::PreviousPlace(shown, first, last, state.play_mode);
  } else if (!forward) {
    target = timeline::PreviousPlace(target, first, last, state.play_mode);
  }
  DrawAtShownPlace(state, area, target);
  // As after a step's drawing: the frame advances when every tick changes it.
  if (state.change_frame != 0) AdvanceFrame(state);
  // A throwaway carry: the wait is worked out for display, and state.speed_carry, which Tick uses
  // for its real waits, stays untouched.
  std::uint32_t carry = 0;
  state.last_wait =
      timeline::SpeedWait(timeline::TickWait(state, state.shown_frame), state.speed_shift, carry);
  if (StepObserver* observer = common::Installed<StepObserver>::Current()) observer->StepShown();
}

void RedrawShownFrame(settings::PlayState& state, display::AnimArea& area) {
  if (state.shown_frame < 0 || !CanDraw(state, area)) return;
  // Saved because the drawing overwrites both fields; without the restore the next step would
  // start from the shown frame again.
  const timeline::PlayPlace next{state.frame_no, state.direction};
  DrawAtShownPlace(state, area, {state.shown_frame, state.shown_direction});
  state.frame_no = next.frame_no;
  state.direction = next.direction;
}

}  // namespace tamblin::engine
