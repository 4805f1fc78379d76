#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "settings/play_state.h"

namespace tamblin::picture {
struct PicStruct;
}

namespace tamblin::timeline {

// The index of the animation's first tag called `name`, or -1.
std::int32_t FindTag(const picture::PicStruct* pic, std::string_view name);

// "a, b, c": the animation's tag names for messages; "none" without tags.
std::string TagListText(const picture::PicStruct* pic);

// Starts tag `index` of the state's animation (-1 or no such tag: all frames, with the range and
// play mode of the state's tag record): its range, its play mode, and the frame and direction
// it starts with (forward from its first frame; reverse and pingpong_reverse backward from its
// last). The sprite's position and the counters stay as they are.
void PlayTag(settings::PlayState& state, std::int32_t index);

// The play mode a tag of `direction` plays in, and the way its frames run at its start.
std::int32_t TagPlayMode(std::int32_t direction);
std::int32_t TagStartDirection(std::int32_t direction);

// T during playback: the next tag, and after the last one all frames again.
void PlayNextTag(settings::PlayState& state);

// The name of the tag that plays; empty while all frames play.
std::string_view PlayingTagName(const settings::PlayState& state);

}  // namespace tamblin::timeline
