#pragma once

#include "display/anim_area.h"
#include "settings/play_state.h"

namespace tamblin::engine {

// Number of timed calls in each benchmark.
inline constexpr int kBenchRuns = 500;

// Times 500 frame draws and 500 background restores at the sprite's place in the surfaces of
// `area` and shows each in milliseconds; nothing reaches the screen, and the draw buffer is left
// with the clean background there.
void BenchBlitters(const settings::PlayState& state, display::AnimArea& area);

// Times 500 copies of the sprite's rectangle to the screen and shows it in milliseconds. The
// screen is handed back before the result is shown.
void BenchPresent(const settings::PlayState& state, display::AnimArea& area);

}  // namespace tamblin::engine
