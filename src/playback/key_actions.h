#pragma once

namespace tamblin::playback {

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
};

// What a key press does to the play state: speed (the frame durations' offset while they
// play), steps, play mode, keypress mode, a step request, the next tag, the orientation box,
// and the benchmarks (F1, F2), which are ignored while no animation is live. Auto-repeats count
// as separate presses.
void ApplyKey(Key key);

// True while an animation has its surfaces and frame sheet, so the benchmarks may use them.
bool AnimationIsLive();

}  // namespace tamblin::playback
