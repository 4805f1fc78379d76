#include "settings/settings.h"

namespace tamblin::settings {

// Constant-initialised, so the record is in this state before any other code runs.
constinit Settings current_settings = InitialSettings();

}  // namespace tamblin::settings
