#pragma once

#include "playback/clock.h"

namespace tamblin::playback {

// The monotonic clock of the standard library, in milliseconds; the default clock.
class SystemClock : public Clock {
 public:
  std::uint32_t NowMs() override;
  void SleepMs(std::uint32_t ms) override;
};

}  // namespace tamblin::playback
