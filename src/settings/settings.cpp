#include "settings/settings.h"

namespace tamblin::settings {

// Before any settings file has been read only the copy switch is on.
Settings current_settings = [] {
  Settings initial{};
  initial.BitBlt = 1;
  return initial;
}();

}  // namespace tamblin::settings
