#pragma once

#include <cstdint>

#include "settings/play_state.h"

namespace tamblin::timeline {

// Where the frames stand in their play order: the frame and the way the frames run there.
struct PlayPlace {
  std::int32_t frame_no;
  std::int32_t direction;  // settings::kForward or kBackward
};

// The place after `place` in the range first..last played in `play_mode`: one frame in the
// direction, turning or starting over at the ends as the play mode says.
PlayPlace NextPlace(PlayPlace place, std::int32_t first, std::int32_t last, std::int32_t play_mode);

// The place before `place`, so that NextPlace of it is `place` again: back through a Ping-Pong
// the way it came, over the start of a loop to its end. Where two places lead to `place`, the
// one the play passes every time round is taken (the turn, not the start of the play); where
// none does (the top of a Standard range run downward, which only a change of play mode
// reaches), the frame before it in the mode's own order.
PlayPlace PreviousPlace(PlayPlace place, std::int32_t first, std::int32_t last,
                        std::int32_t play_mode);

// The state's frame and direction moved one place back in its range and play mode.
void RetreatFrame(settings::PlayState& state);

}  // namespace tamblin::timeline
