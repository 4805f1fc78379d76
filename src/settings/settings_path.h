#pragma once

#include <string>
#include <string_view>

namespace tamblin::settings {

// The default settings file, a bare name.
inline constexpr char kDefaultSettingsName[] = "tamblin.ini";

// Where a settings name lives. A bare name (no '/') is placed in the program's own settings
// folder, "$XDG_CONFIG_HOME/tamblin/", or "$HOME/.config/tamblin/" when that variable is unset
// or empty. A name with a '/' is a path and is used as given.
std::string SettingsFilePath(std::string_view name);

// True when `name` is resolved in the settings folder rather than used as a path.
bool IsBareSettingsName(std::string_view name);

}  // namespace tamblin::settings
