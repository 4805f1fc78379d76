#pragma once

#include <string_view>

namespace tamblin::common {

// An Animation named "*.json" (any letter case) is a sheet description, not a picture: its
// frames are cut as the description says, whatever the [Frames] layout.
inline bool IsSheetDescriptionName(std::string_view name) {
  constexpr std::string_view kSuffix = ".json";
  if (name.size() < kSuffix.size()) return false;
  const std::string_view end = name.substr(name.size() - kSuffix.size());
  for (std::size_t i = 0; i < kSuffix.size(); ++i) {
    char c = end[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != kSuffix[i]) return false;
  }
  return true;
}

}  // namespace tamblin::common
