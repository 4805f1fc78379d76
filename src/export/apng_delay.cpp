/*
 * Turns a wait in milliseconds into 16-bit fractions of a second that add up exactly, preferring a
 * single one.
 */
#include "export/apng_delay.h"

#include <numeric>

namespace tamblin::export_ {

std::vector<ApngDelay> ApngDelays(std::uint64_t ms) {
  constexpr std::uint64_t kLargest = 65535;
  if (ms <= kLargest) return {{static_cast<std::uint16_t>(ms), 1000}};
  // 65538 ms shares the factor 2 with 1000 and becomes 32769/500.
  const std::uint64_t common = std::gcd(ms, std::uint64_t{1000});
  if (ms / common <= kLargest) {
    return {{static_cast<std::uint16_t>(ms / common), static_cast<std::uint16_t>(1000 / common)}};
  }
  std::vector<ApngDelay> pieces;
  // ms is above 65535 here, so at least one piece results; 65536000 ms gives 65535/1, then 1/1.
  for (std::uint64_t seconds = ms / 1000; seconds > 0;) {
    const std::uint64_t piece = seconds < kLargest ? seconds : kLargest;
    pieces.push_back({static_cast<std::uint16_t>(piece), 1});
    seconds -= piece;
  }
  if (ms % 1000 != 0) pieces.push_back({static_cast<std::uint16_t>(ms % 1000), 1000});
  return pieces;
}

}  // namespace tamblin::export_
