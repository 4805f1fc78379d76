#include "clocks/system_clock.h"

#include <chrono>
#include <thread>

namespace tamblin::clocks {

std::uint32_t SystemClock::NowMs() {
  const auto since_start = std::chrono::steady_clock::now().time_since_epoch();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since_start).count();
  // Only the low 32 bits count: the tick compares readings as unsigned differences.
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(ms));
}

void SystemClock::SleepMs(std::uint32_t ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace tamblin::clocks
