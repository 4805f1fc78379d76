#include "playback/clock.h"

#include <utility>

#include "playback/system_clock.h"

namespace tamblin::playback {

namespace {
SystemClock system_clock;
Clock* installed_clock = nullptr;
}  // namespace

Clock* InstallClock(Clock* clock) { return std::exchange(installed_clock, clock); }

Clock& CurrentClock() { return installed_clock != nullptr ? *installed_clock : system_clock; }

}  // namespace tamblin::playback
