#pragma once

#include "clocks/clock.h"

namespace tamblin::clocks {

// The installed clock, or the system clock when none is; never null.
Clock& CurrentClock();

}  // namespace tamblin::clocks
