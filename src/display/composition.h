#pragma once

#include "display/anim_area.h"
#include "overlay/onion_skin.h"
#include "settings/play_state.h"

namespace tamblin::display {

// One step's picture on `area`: restores the background where the sprite was drawn last
// (`old_x`, `old_y`, by the block copy when `BitBlt` is set), draws frame `frame_no` of
// `anim_pic` at (`pos_x`, `pos_y`) and shows the changed rectangles at the state's zoom, merged
// when they overlap. The frames of `onion` lie under the frame, at its place. The frame drawn
// becomes `shown_frame`, its place the new old one.
void ComposeFrame(settings::PlayState& state, AnimArea& area, const overlay::OnionSkin& onion = {});

}  // namespace tamblin::display
