#pragma once

#include <cstdint>
#include <string>

#include "settings/play_state.h"

namespace tamblin::timeline {

// `wait` milliseconds at the speed 2 to the power `shift` (settings::kMinSpeedShift to
// kMaxSpeedShift; outside it the nearer end): the wait divided by the factor. What the
// division leaves, in eighths of a millisecond, is kept in `carry` and added to the next wait,
// so that a run of waits at 8x lasts exactly an eighth of the run at 1x, to the millisecond.
// At 1x the wait is returned as it is and `carry` stays 0.
std::uint32_t SpeedWait(std::uint32_t wait, std::int32_t shift, std::uint32_t& carry);

// [ and ]: half or twice the speed, within 1/8 x and 8 x; \: 1 x again.
void ChangeSpeed(settings::PlayState& state, std::int32_t change);
void ResetSpeed(settings::PlayState& state);

// The speed as the status strip names it: "0.125x", "0.25x", "0.5x", "1x", "2x" … "8x".
std::string SpeedText(std::int32_t shift);

}  // namespace tamblin::timeline
