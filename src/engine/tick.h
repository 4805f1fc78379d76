#pragma once

#include <cstdint>

#include "display/anim_area.h"
#include "settings/play_state.h"

namespace tamblin::engine {

// The idle-time tick of the playback loop: 1 when the loop is to wait for the next message
// (keypress mode without a step request, the left button held over a shown window, or no
// animation-area window to draw in), 0 when
// it is to poll again at once. A tick that steps lasts at least `delay` milliseconds from the
// start of the step, during which no message is handled.
std::int32_t Tick(settings::PlayState& state, display::AnimArea& area);

// One animation step on `area`: move, wrap at the area's edges, compose, advance the frame.
void StepAnimation(settings::PlayState& state, display::AnimArea& area);

// Moves `frame_no` one frame in `direction`, turning or starting over at the ends of the range
// as the play mode says.
void AdvanceFrame(settings::PlayState& state);

}  // namespace tamblin::engine
