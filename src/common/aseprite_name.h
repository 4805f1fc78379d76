#pragma once

#include <string_view>

#include "common/name_ending.h"

namespace tamblin::common {

// The endings of the pixel editor's own files, which bring their frames, durations, tags and
// layers. The picture formats' `.aseprite` row takes them from here, so that the settings
// checks, which run before any file is read, know the same names.
inline constexpr std::string_view kAsepriteEnding = ".aseprite";
inline constexpr std::string_view kAseEnding = ".ase";

// An Animation named "*.aseprite" or "*.ase" (small letters or capitals) is cut into its own
// frames, whatever the [Frames] layout says, and is the one kind of sheet that has layers.
inline bool IsAsepriteName(std::string_view name) {
  return EndsInSmallOrCapitals(name, kAsepriteEnding) || EndsInSmallOrCapitals(name, kAseEnding);
}

}  // namespace tamblin::common
