#pragma once

#include "common/installed.h"

namespace tamblin::engine {

// Told after each step has been drawn and before its tick waits, so that what the shell shows
// beside the area (the status strip) names what the area shows during the wait rather than
// the step before. The shell installs its window as Installed<StepObserver>; without one
// nothing is told.
class StepObserver {
 public:
  virtual ~StepObserver() = default;
  virtual void StepShown() = 0;
};

}  // namespace tamblin::engine
