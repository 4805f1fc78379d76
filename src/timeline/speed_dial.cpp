/*
 * Scales waits by a power of two and keeps the speed setting in the play state. SpeedWait hands
 * its remainder to the next call through the caller's carry, so one carry must follow one run of
 * waits.
 */
#include "timeline/speed_dial.h"

#include <algorithm>

namespace tamblin::timeline {

std::uint32_t SpeedWait(std::uint32_t wait, std::int32_t shift, std::uint32_t& carry) {
  shift = std::clamp(shift, settings::kMinSpeedShift, settings::kMaxSpeedShift);
  if (shift == 0) {
    carry = 0;
    return wait;
  }
  // In eighths of a millisecond, so that 8x divides every wait without loss; 64 bits hold a
  // 32-bit wait times 64.
  const std::uint64_t eighths = std::uint64_t{wait} << (3 - shift);
  // At shift 3, two waits of 5 ms give 0 with carry 5, then 10 eighths: 1 ms with carry 2. A carry
  // above 7 counts as 7.
  const std::uint64_t total = eighths + std::min<std::uint32_t>(carry, 7);
  carry = static_cast<std::uint32_t>(total & 7);
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(total >> 3, INT32_MAX));
}

void ChangeSpeed(settings::PlayState& state, std::int32_t change) {
  // Limiting the change first keeps a huge one from overflowing the sum.
  state.speed_shift = std::clamp(state.speed_shift + std::clamp(change, -8, 8),
                                 settings::kMinSpeedShift, settings::kMaxSpeedShift);
}

void ResetSpeed(settings::PlayState& state) {
  state.speed_shift = 0;
  state.speed_carry = 0;
}

std::string SpeedText(std::int32_t shift) {
  shift = std::clamp(shift, settings::kMinSpeedShift, settings::kMaxSpeedShift);
  switch (shift) {
    case -3:
      return "0.125x";
    case -2:
      return "0.25x";
    case -1:
      return "0.5x";
    default:
      return std::to_string(1 << shift) + "x";
  }
}

}  // namespace tamblin::timeline
