#include "settings/settings.h"

namespace tamblin::settings {
namespace {

// Before any settings file has been read only the copy switch is on.
constexpr Settings InitialSettings() {
  Settings initial{};
  initial.BitBlt = 1;
  return initial;
}

}  // namespace

// Constant-initialised, so the record is in this state before any other code runs.
constinit Settings current_settings = InitialSettings();

}  // namespace tamblin::settings
