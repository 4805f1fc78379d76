#pragma once

#include <cstddef>
#include <string_view>

namespace tamblin::common {

// Whether `name` ends in `ending` as written or with all its letters in capitals ("walk.png",
// "WALK.PNG", never "walk.Png"): the spellings a file name of a known type may have.
inline bool EndsInSmallOrCapitals(std::string_view name, std::string_view ending) {
  if (ending.empty() || name.size() < ending.size()) return false;
  const std::string_view tail = name.substr(name.size() - ending.size());
  if (tail == ending) return true;
  for (std::size_t i = 0; i < ending.size(); ++i) {
    const char c = ending[i];
    const char capital = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    if (tail[i] != capital) return false;
  }
  return true;
}

}  // namespace tamblin::common
