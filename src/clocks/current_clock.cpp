/*
 * Looks up the clock on each call, so a later installation applies to the next caller.
 */
#include "clocks/current_clock.h"

#include "clocks/system_clock.h"

namespace tamblin::clocks {

namespace {
SystemClock system_clock;
}  // namespace

Clock& CurrentClock() {
  Clock* installed = common::Installed<Clock>::Current();
  return installed != nullptr ? *installed : system_clock;
}

}  // namespace tamblin::clocks
