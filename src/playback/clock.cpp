/*
 * Hands out the installed clock, or the one static system clock when none is installed, so callers
 * get a reference without testing for null.
 */
#include "playback/clock.h"

#include "playback/system_clock.h"

namespace tamblin::playback {

namespace {
SystemClock system_clock;
}  // namespace

Clock& CurrentClock() {
  Clock* installed = common::Installed<Clock>::Current();
  return installed != nullptr ? *installed : system_clock;
}

}  // namespace tamblin::playback
