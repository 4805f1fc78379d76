#pragma once

#include "engine/clock.h"

namespace tamblin::engine {

// The installed clock, or the system clock when none is; never null.
Clock& CurrentClock();

}  // namespace tamblin::engine
