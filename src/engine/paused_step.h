#pragma once

#include "display/anim_area.h"
#include "settings/play_state.h"

namespace tamblin::engine {

// "." and "," while paused: the frame after or before the one on screen, in the play mode's
// order within the range that plays (a tag's, when one plays), drawn where the sprite is shown
// (it does not move) with its onion skin. The next tick after the pause goes on from there as it
// would after a step that drew that frame, and the strip shows the frame's wait. Before the
// first step of a playback "." draws the frame the first step would. Nothing while playing or
// while no animation is live.
void StepWhilePaused(settings::PlayState& state, display::AnimArea& area, bool forward);

// Draws the frame on screen again where it is shown, with the onion skin as it is now (after
// N); the frame the next step draws stays. Nothing before the first step or while no animation
// is live.
void RedrawShownFrame(settings::PlayState& state, display::AnimArea& area);

}  // namespace tamblin::engine
