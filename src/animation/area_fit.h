#pragma once

#include "settings/play_state.h"

namespace tamblin::animation {

// Once the frames are cut and the background is loaded: the area and start position that a
// picture played from the command line asks for. Without a background and with an
// `area_margin` of 0 or more the area becomes the frames' size with that margin on every side;
// with `centred_start` the start position centres the frame in the area.
void FitAreaToFrames(settings::PlayState& state);

}  // namespace tamblin::animation
