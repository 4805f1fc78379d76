#pragma once

#include <string>
#include <string_view>

namespace tamblin::app {

// The playback window's title: "Tamblin V 1.1", then " - <tag>" while a tag plays, then
// " - <reload_error>" while the last reload failed.
std::string PlaybackTitle(std::string_view tag, std::string_view reload_error);

}  // namespace tamblin::app
