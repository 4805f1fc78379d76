#pragma once

#include "display/anim_area.h"
#include "settings/play_state.h"

namespace tamblin::engine {

// The physical keys that act during playback; the windowing layer maps its key codes onto
// these (letters whatever Shift or Caps Lock say, keypad digits as with Num Lock on).
enum class Key {
  Space,
  Left,
  Up,
  Right,
  Down,
  K,
  O,
  P,
  R,
  T,
  Keypad0,
  Keypad2,
  Keypad4,
  Keypad6,
  Keypad8,
  F1,
  F2,
  S,            // the status strip shown or hidden
  ZoomIn,       // + on the main keys or the keypad
  ZoomOut,      // - on the main keys or the keypad
  Pause,        // Pause, or Shift+Space
  StepForward,  // .
  StepBack,     // ,
  N,            // the onion skin shown or hidden
  SlowDown,     // [
  SpeedUp,      // ]
  NormalSpeed,  // backslash
  G,            // the pixel grid shown or hidden
  B,            // true colour: the next backdrop (colour, checkerboard, background picture)
};

// What a key press does to `state`: speed (the frame durations' offset while they
// play), steps, play mode, keypress mode, a step request, the next tag, the orientation box,
// the benchmarks (F1, F2), which are ignored while no animation is live, the status strip and
// the zoom (1 to 8; the window follows the play state), the pause and the steps while paused
// (drawn on `area` at once), the onion skin (the frame on screen drawn again with it), the
// speed dial, the pixel grid and the true-colour backdrop (B, shown on `area` at once). The
// orientation box and the benchmarks show `area`. Auto-repeats count as separate presses.
void ApplyKey(Key key, settings::PlayState& state, display::AnimArea& area);

// True while an animation has its surfaces and frame sheet, so the benchmarks may use them.
bool AnimationIsLive(const settings::PlayState& state, const display::AnimArea& area);

}  // namespace tamblin::engine
