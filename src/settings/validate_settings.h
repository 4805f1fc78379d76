#pragma once

#include <cstdint>

namespace tamblin::settings {

// Hands `current_settings` over to playback: copies it into `play_state`, turns a 0 in the two
// change counts and the last frame into -1 there (never), and refuses the combinations that
// playback cannot honour with one ErrorBox. The settings record is only read.
std::int32_t ValidateSettings();

}  // namespace tamblin::settings
