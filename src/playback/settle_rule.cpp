/*
 * Each new change restarts the quiet period, so a burst of writes comes due once, settle_ms_ after
 * the last.
 */
#include "playback/settle_rule.h"

namespace tamblin::playback {

void SettleRule::NoteChange(std::uint32_t now_ms) {
  last_change_ = now_ms;
  pending_ = true;
}

bool SettleRule::Due(std::uint32_t now_ms) const {
  // Unsigned difference: right across the clock's wrap.
  return pending_ && now_ms - last_change_ >= settle_ms_;
}

std::optional<std::uint32_t> SettleRule::MsUntilDue(std::uint32_t now_ms) const {
  if (!pending_) return std::nullopt;
  // Across the wrap, a change at 4294967290 and now_ms 10 give 16 quiet milliseconds; with 100 to
  // settle, 84 remain.
  const std::uint32_t quiet = now_ms - last_change_;
  return quiet >= settle_ms_ ? 0 : settle_ms_ - quiet;
}

}  // namespace tamblin::playback
