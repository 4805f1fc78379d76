/*
 * Keeps a list of files with an unfinished write and turns it into one wait, the longest that any
 * of them still needs.
 */
#include "reload/settle_rule.h"

#include <algorithm>

namespace tamblin::reload {

void SettleRule::NoteChange(const std::string& file, std::uint32_t now_ms, bool finished) {
  // Set even for a finished save, which leaves no entry: pending with an empty list means due at
  // once.
  pending_ = true;
  const auto same = std::find_if(written_.begin(), written_.end(),
                                 [&file](const Written& w) { return w.file == file; });
  if (finished) {
    if (same != written_.end()) written_.erase(same);
  } else if (same != written_.end()) {
    same->at = now_ms;
  } else {
    written_.push_back({file, now_ms});
  }
}

bool SettleRule::Due(std::uint32_t now_ms) const { return MsUntilDue(now_ms) == 0u; }

std::optional<std::uint32_t> SettleRule::MsUntilDue(std::uint32_t now_ms) const {
  if (!pending_) return std::nullopt;
  std::uint32_t wait = 0;
  for (const Written& w : written_) {
    // Unsigned difference: right across the clock's wrap.
    const std::uint32_t quiet = now_ms - w.at;
    // With 100 ms to settle, files quiet for 30 and 80 ms need 70 and 20, so the wait is 70.
    if (quiet < settle_ms_) wait = std::max(wait, settle_ms_ - quiet);
  }
  return wait;
}

void SettleRule::Clear() {
  pending_ = false;
  written_.clear();
}

}  // namespace tamblin::reload
