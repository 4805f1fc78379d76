#include "playback/input_state.h"

namespace tamblin::playback {

namespace {
InputState* installed_state = nullptr;
}  // namespace

InputState* InstallInputState(InputState* state) {
  InputState* previous = installed_state;
  installed_state = state;
  return previous;
}

InputState* CurrentInputState() { return installed_state; }

}  // namespace tamblin::playback
