#pragma once

#include <cstdint>

namespace tamblin::playback {

// The millisecond clock that paces the tick and times the benchmarks. The desktop program
// installs a real clock; tests install a fake one that records the sleeps, and the export a
// clock that never waits.
class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds since some fixed start; wraps around after about 49 days.
  virtual std::uint32_t NowMs() = 0;
  // Gives the thread away for about `ms` milliseconds.
  virtual void SleepMs(std::uint32_t ms) = 0;
};

// Installs the clock the engine reads from now on; null restores the system clock. Returns the
// clock that was installed before.
Clock* InstallClock(Clock* clock);
// The installed clock, never null.
Clock& CurrentClock();

}  // namespace tamblin::playback
