/*
 * Keeps simulated time in a counter: from 0 at cost 1, readings give 0, 1, 2.
 */
#include "clocks/virtual_clock.h"

namespace tamblin::clocks {

std::uint32_t VirtualClock::NowMs() {
  const std::uint32_t reading = now_;
  now_ += ms_per_reading_;
  ++readings;
  return reading;
}

void VirtualClock::SleepMs(std::uint32_t ms) {
  sleeps.push_back(ms);
  now_ += ms;
}

}  // namespace tamblin::clocks
