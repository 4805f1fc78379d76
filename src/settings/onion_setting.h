#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tamblin::settings {

// The [Window] onion value: how many frames before and after the shown one the onion skin
// shows.
struct OnionFrames {
  std::int32_t before = 1;
  std::int32_t after = 1;
};

inline constexpr char kDefaultOnion[] = "1,1";

// "N1,N2" (spaces around either number allowed), each 0 to kMaxOnionFrames; nothing for any
// other text.
std::optional<OnionFrames> ParseOnionFrames(std::string_view text);

}  // namespace tamblin::settings
