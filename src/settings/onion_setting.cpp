#include "settings/onion_setting.h"

#include "settings/play_state.h"

namespace tamblin::settings {

namespace {

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// A count of 0 to kMaxOnionFrames written in decimal digits (leading zeros allowed, as in
// "01"); no sign, so a negative count is refused rather than read as 0.
std::optional<std::int32_t> Count(std::string_view text) {
  text = Trimmed(text);
  if (text.empty()) return std::nullopt;
  std::int32_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    if (value > kMaxOnionFrames) return std::nullopt;
  }
  return value;
}

}  // namespace

std::optional<OnionFrames> ParseOnionFrames(std::string_view text) {
  const std::size_t comma = text.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  const std::optional<std::int32_t> before = Count(text.substr(0, comma));
  const std::optional<std::int32_t> after = Count(text.substr(comma + 1));
  if (!before || !after) return std::nullopt;
  return OnionFrames{*before, *after};
}

}  // namespace tamblin::settings
