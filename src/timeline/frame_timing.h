#pragma once

#include <cstdint>

#include "settings/play_state.h"

namespace tamblin::picture {
struct PicStruct;
}

namespace tamblin::timeline {

// The longest duration the animation's frames are given; negative when they have none.
std::int32_t LongestDuration(const picture::PicStruct* pic);

// True while the frames' own durations time the ticks: the settings ask for them, the sheet
// gives them and keypress mode is off.
bool DurationsPlay(const settings::PlayState& state);

// Milliseconds a tick waits after drawing frame `frame`: its duration plus the speed keys'
// offset (never below 0) while durations play, otherwise the tick time (a negative one: 0).
std::uint32_t TickWait(const settings::PlayState& state, std::int32_t frame);

// What a speed key does while durations play: `change` milliseconds more for every frame
// (negative: less). The offset stops at minus the longest duration, where every wait is 0.
void MoveDurationOffset(settings::PlayState& state, std::int32_t change);

}  // namespace tamblin::timeline
