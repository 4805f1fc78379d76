/*
 * Defines the play state, zeroed where members have no default.
 */
#include "settings/play_state.h"

namespace tamblin::settings {

PlayState play_state{};

}  // namespace tamblin::settings
