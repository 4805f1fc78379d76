/*
 * Holds the installed input state as a plain pointer without owning it; it is null until one is
 * installed, so callers must test it.
 */
#include "playback/input_state.h"

#include <utility>

namespace tamblin::playback {

namespace {
InputState* installed_state = nullptr;
}  // namespace

InputState* InstallInputState(InputState* state) { return std::exchange(installed_state, state); }

InputState* CurrentInputState() { return installed_state; }

}  // namespace tamblin::playback
