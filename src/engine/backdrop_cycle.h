#pragma once

#include "display/anim_area.h"
#include "settings/play_state.h"

namespace tamblin::engine {

// B in true colour: the area shows the next of backdrop colour, checkerboard and background
// picture (the picture only when the state holds one), the sprite is drawn again where the last
// step drew it, and the whole area is shown at once. Nothing under the 8-bit policies, nor
// without true-colour surfaces.
void CycleBackdrop(settings::PlayState& state, display::AnimArea& area);

}  // namespace tamblin::engine
