#include "playback/clock.h"

#include "playback/system_clock.h"

namespace tamblin::playback {

namespace {
SystemClock system_clock;
Clock* installed_clock = nullptr;
}  // namespace

Clock* InstallClock(Clock* clock) {
  Clock* previous = installed_clock;
  installed_clock = clock;
  return previous;
}

Clock& CurrentClock() { return installed_clock != nullptr ? *installed_clock : system_clock; }

}  // namespace tamblin::playback
