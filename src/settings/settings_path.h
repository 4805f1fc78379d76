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

// Where a picture named in a settings file is read from. A relative name is a path from the
// current folder, as it always was, while something is there; otherwise it is looked up in the
// folder of `settings_file` (the settings file's path; empty: none), so that a settings file
// kept beside its pictures plays from any folder. A name found in neither place, an absolute
// name and an empty one come back as they are, for the loader to report.
std::string PictureFilePath(std::string_view name, std::string_view settings_file);

}  // namespace tamblin::settings
