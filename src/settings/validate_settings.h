#pragma once

#include <cstdint>
#include <string>

#include "settings/play_state.h"
#include "settings/settings.h"

namespace tamblin::settings {

// Hands the settings record over to playback: copies it into `state`, turns a 0 in the two
// change counts and the last frame into -1 there (never), and refuses the combinations that
// playback cannot honour with one ErrorBox. The settings record is only read. Without a
// background picture the area's Width and Height must fit as AreaSizeRefusal says.
std::int32_t ValidateSettings(const Settings& settings, PlayState& state);

// The area's size lives in 16-bit fields in the surfaces and the window: a bigger area would
// give surfaces of another size than the window. So a side must be 1 to 32767 pixels, a
// surface row (the width rounded up to a multiple of 4) too, and with Output-double the doubled
// window as well. The message for an area of this size taken from the settings' Width and
// Height (`from_background` false) or from the background picture, or empty when it fits.
// The texts (when not empty) show Width and Height as the settings file wrote them.
std::string AreaSizeRefusal(std::int32_t width, std::int32_t height, bool doubled,
                            bool from_background, const std::string& width_text = {},
                            const std::string& height_text = {});

// After loading: refuses, with its ErrorBox, a background picture whose size (now the area's
// in `state`) does not fit. True when there is no background or it fits.
bool ValidateBackgroundSize(const PlayState& state);

}  // namespace tamblin::settings
