#pragma once

#include <cstdint>

#include "common/installed.h"

namespace tamblin::clocks {

// The millisecond clock that paces the tick and times the benchmarks, installed as
// Installed<Clock>: tests install a fake one that records the sleeps, the export a clock that
// never waits; without one the system clock runs.
class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds since some fixed start; wraps around after about 49 days.
  virtual std::uint32_t NowMs() = 0;
  // Gives the thread away for about `ms` milliseconds.
  virtual void SleepMs(std::uint32_t ms) = 0;
};

}  // namespace tamblin::clocks
