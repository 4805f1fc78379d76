#pragma once

#include "clocks/clock.h"

namespace tamblin::clocks {

// The monotonic clock of the standard library, in milliseconds; the default clock.
class SystemClock : public Clock {
 public:
  std::uint32_t NowMs() override;
  void SleepMs(std::uint32_t ms) override;
};

}  // namespace tamblin::clocks
