#pragma once

#include "overlay/onion_skin.h"
#include "settings/play_state.h"

namespace tamblin::timeline {

// The onion skin of the frame the state draws next (`frame_no`, `direction`): while it is
// shown, `onion_before` frames before it and `onion_after` after it in play order (each 0 to
// settings::kMaxOnionFrames), the farthest drawn first, and at each distance the frame after
// under the frame before; before ones tinted red, after ones blue, at OnionOpacity of their
// distance. A frame that is the drawn frame itself is left out: the frame covers it. Empty
// while the onion skin is off or no frames are loaded.
overlay::OnionSkin OnionSkinFor(const settings::PlayState& state);

}  // namespace tamblin::timeline
