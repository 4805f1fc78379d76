#pragma once

#include <cstdint>

#include "common/installed.h"

namespace tamblin::engine {

// Work that must not wait for the tick's wait to end, though it may only run between two steps:
// a saved file to look at, a reload whose load is done. The shell installs it as
// Installed<BetweenSteps>; the tick then waits through it, does the work on its own thread the
// moment it comes, and waits on for the rest of the tick time, so the pace stays. Without one
// the tick sleeps on the clock.
class BetweenSteps {
 public:
  virtual ~BetweenSteps() = default;
  // Waits at most `ms` milliseconds, less when work comes; true when there is work to do.
  virtual bool WaitForWork(std::uint32_t ms) = 0;
  // Does the work that came.
  virtual void DoWork() = 0;
};

}  // namespace tamblin::engine
