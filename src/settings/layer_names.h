#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tamblin::settings {

// The layer names of a `[Frames] layers` text: apart by commas, each without the spaces around
// it ("Body, Arms" is "Body" and "Arms"). An empty text names none: every visible layer plays.
std::vector<std::string> LayerNames(std::string_view text);

// Whether every name of a non-empty text has at least one character other than a space.
bool LayerNamesWhole(std::string_view text);

}  // namespace tamblin::settings
