/*
 * Picks the clock at each call, so one installed later takes effect on the next call.
 */
#include "engine/current_clock.h"

#include "engine/system_clock.h"

namespace tamblin::engine {

namespace {
SystemClock system_clock;
}  // namespace

Clock& CurrentClock() {
  Clock* installed = common::Installed<Clock>::Current();
  return installed != nullptr ? *installed : system_clock;
}

}  // namespace tamblin::engine
