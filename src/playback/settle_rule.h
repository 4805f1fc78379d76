#pragma once

#include <cstdint>
#include <optional>

namespace tamblin::playback {

// When a file that keeps changing has settled: a save is often several writes (or a write and
// a rename), so the work waits until `settle_ms` have passed without a new change.
class SettleRule {
 public:
  static constexpr std::uint32_t kSettleMs = 100;

  explicit SettleRule(std::uint32_t settle_ms = kSettleMs) : settle_ms_(settle_ms) {}

  // A change at `now_ms` (milliseconds of the playback clock; wrapping is allowed).
  void NoteChange(std::uint32_t now_ms);
  // A change is waiting and none came for the settle time.
  bool Due(std::uint32_t now_ms) const;
  // Milliseconds until Due turns true (0 when it is); none while no change waits.
  std::optional<std::uint32_t> MsUntilDue(std::uint32_t now_ms) const;
  // The waiting change has been acted on.
  void Clear() { pending_ = false; }
  bool pending() const { return pending_; }

 private:
  std::uint32_t settle_ms_;
  std::uint32_t last_change_ = 0;
  bool pending_ = false;
};

}  // namespace tamblin::playback
