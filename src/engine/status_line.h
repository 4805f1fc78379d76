#pragma once

#include <string>

#include "settings/play_state.h"

namespace tamblin::engine {

// What the status strip shows beside the play state: facts the play state does not hold.
struct StatusInfo {
  std::string tag;             // the tag playing; empty: the whole sheet, shown as "all"
  std::string reload_result;   // what the last reload said; empty: nothing is shown
  double fps = 0;              // steps per second over the last second
  bool reload_failed = false;  // the last reload failed: its result leads the line
};

// The status strip's one line, UTF-8, its parts joined by " · ": the frame shown (1-based
// within the sheet) of the sheet's frame count, the tag, the last tick's wait, the measured
// rate, the position, the play mode (with "keypress" in keypress mode), the zoom, the speed
// when it is not 1x ("0.5x speed"), "paused", the onion skin ("onion 1,1") and "grid" while
// they are on, and the last reload's result when there is one: at the end, or first while the
// last reload has failed, so that a strip too narrow for all of it still shows why. For example
//   frame 3/8 · walk · 100 ms · 9.9 fps · x 250 y 300 · Ping-Pong · 2x · 0.5x speed · paused
std::string StatusText(const settings::PlayState& state, const StatusInfo& info);

}  // namespace tamblin::engine
