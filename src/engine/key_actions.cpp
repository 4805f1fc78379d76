/*
 * Turns one key press into a change of the play state. Many keys just write a field that a later
 * tick, step or drawing reads; the benchmarks, the orientation box, the backdrop, the steps while
 * paused and the onion skin act before ApplyKey returns. The arrow keys have two targets: the
 * offset of the frame durations while those play, otherwise the plain delay.
 */
#include "engine/key_actions.h"

#include <algorithm>

#include "common/message_box.h"
#include "common/wrapping.h"
#include "display/orientation.h"
#include "engine/backdrop_cycle.h"
#include "engine/benchmarks.h"
#include "engine/paused_step.h"
#include "timeline/frame_tags.h"
#include "timeline/frame_timing.h"
#include "timeline/speed_dial.h"

namespace tamblin::engine {

using common::WrapAdd;
using common::WrapSub;

// Looks at the drawing surface and the frame sheet but not at area.window, so true does not
// promise a window to draw in.
bool AnimationIsLive(const settings::PlayState& state, const display::AnimArea& area) {
  return area.draw_bits != nullptr && state.anim_pic != nullptr;
}

void ApplyKey(Key key, settings::PlayState& state, display::AnimArea& area) {
  switch (key) {
    case Key::Space:
      // A flag, not a count: Tick sets it back to 0, so two presses before the same tick still
      // give one step.
      state.step_request = 1;
      break;
    case Key::Left:
      if (timeline::DurationsPlay(state)) {
        timeline::MoveDurationOffset(state, 1);
      } else {
        state.delay = WrapAdd(state.delay, 1);
      }
      break;
    case Key::Up:
      if (timeline::DurationsPlay(state)) {
        timeline::MoveDurationOffset(state, -50);
      } else {
        state.delay = WrapSub(state.delay, 50);
        // The floor is applied after the subtraction: a delay of 30 becomes -20 and is stored as
        // 0, while 80 becomes 30.
        if (state.delay < 0) state.delay = 0;
      }
      break;
    case Key::Right:
      if (timeline::DurationsPlay(state)) {
        timeline::MoveDurationOffset(state, -1);
      } else if (state.delay > 0) {
        state.delay -= 1;
      }
      break;
    case Key::Down:
      if (timeline::DurationsPlay(state)) {
        timeline::MoveDurationOffset(state, 50);
      } else {
        state.delay = WrapAdd(state.delay, 50);
      }
      break;
    case Key::T:
      timeline::PlayNextTag(state);
      break;
    case Key::K:
      // As with the other on/off fields here, any non-zero value counts as on and turns to 0, so a
      // press leaves exactly 0 or 1.
      state.keypress_mode = state.keypress_mode != 0 ? 0 : 1;
      break;
    case Key::O:
      common::NumberBox("Orientation (1 :bottom-up,-1:top-down):", display::orientation);
      break;
    case Key::P:
      // The other special mode is replaced, not remembered: P during Reverse gives Ping-Pong, and
      // a second P gives Standard rather than Reverse. The R key mirrors this.
      state.play_mode = state.play_mode == settings::kPlayPingPong ? settings::kPlayStandard
                                                                   : settings::kPlayPingPong;
      break;
    case Key::R:
      state.play_mode = state.play_mode == settings::kPlayReverse ? settings::kPlayStandard
                                                                  : settings::kPlayReverse;
      break;
    case Key::Keypad0:
      // Clears just the movement per step; the sprite stays where it is, and the other keypad keys
      // count up or down from 0 again.
      state.step_x = 0;
      state.step_y = 0;
      break;
    case Key::Keypad2:
      state.step_y = WrapAdd(state.step_y, 1);
      break;
    case Key::Keypad4:
      state.step_x = WrapSub(state.step_x, 1);
      break;
    case Key::Keypad6:
      state.step_x = WrapAdd(state.step_x, 1);
      break;
    case Key::Keypad8:
      state.step_y = WrapSub(state.step_y, 1);
      break;
    case Key::F1:
      // A key that arrives after the window closed would find the frame sheet freed.
      if (AnimationIsLive(state, area)) BenchBlitters(state, area);
      break;
    case Key::F2:
      if (AnimationIsLive(state, area)) BenchPresent(state, area);
      break;
    case Key::B:
      CycleBackdrop(state, area);
      break;
    case Key::S:
      state.status_shown = state.status_shown != 0 ? 0 : 1;
      break;
    case Key::ZoomIn:
      // The clamp holds the zoom at its limits: at 8 a further press computes 9 and stores 8
      // again.
      state.zoom = std::clamp(state.zoom + 1, settings::kMinZoom, settings::kMaxZoom);
      break;
    case Key::ZoomOut:
      state.zoom = std::clamp(state.zoom - 1, settings::kMinZoom, settings::kMaxZoom);
      break;
    case Key::Pause:
      state.paused = state.paused != 0 ? 0 : 1;
      break;
    case Key::StepForward:
      // No guard is needed here, unlike for the benchmarks: StepWhilePaused itself returns early
      // when playback is not paused or there is nothing to draw on.
      StepWhilePaused(state, area, true);
      break;
    case Key::StepBack:
      StepWhilePaused(state, area, false);
      break;
    case Key::N:
      // The flag has to change before the redraw, which takes its onion skin from the state as it
      // stands then.
      state.onion_shown = state.onion_shown != 0 ? 0 : 1;
      RedrawShownFrame(state, area);
      break;
    case Key::SlowDown:
      timeline::ChangeSpeed(state, -1);
      break;
    case Key::SpeedUp:
      timeline::ChangeSpeed(state, 1);
      break;
    case Key::NormalSpeed:
      timeline::ResetSpeed(state);
      break;
    case Key::G:
      state.grid_shown = state.grid_shown != 0 ? 0 : 1;
      break;
  }
}

}  // namespace tamblin::engine
