#pragma once

#include <cstdint>
#include <vector>

#include "clocks/clock.h"

namespace tamblin::clocks {

// A clock that never waits: time moves only when it is read or slept on. Each reading costs
// `ms_per_reading` milliseconds (so a spin on it ends), each sleep passes at once and is
// recorded. Serves the tests and the export, which must run ticks without real waits.
class VirtualClock : public Clock {
 public:
  explicit VirtualClock(std::uint32_t start_ms = 0, std::uint32_t ms_per_reading = 1)
      : now_(start_ms), ms_per_reading_(ms_per_reading) {}

  std::uint32_t NowMs() override;
  void SleepMs(std::uint32_t ms) override;

  // Moves time on as if something else had run for `ms` milliseconds.
  void Advance(std::uint32_t ms) { now_ += ms; }
  std::uint32_t now() const { return now_; }

  std::vector<std::uint32_t> sleeps;  // every SleepMs argument, in order
  std::uint32_t readings = 0;

 private:
  std::uint32_t now_;
  std::uint32_t ms_per_reading_;
};

}  // namespace tamblin::clocks
