#pragma once

#include <cstdint>

#include "dialog/dialog_template.h"
#include "dialog/dialog_window.h"

namespace tamblin::dialog {

// Shows the template as a modal dialog with the installed host and waits until it closes.
// When it cannot be made, shows "Can not open dialog box" and returns 1; otherwise 0.
std::int32_t ShowModalDialog(OwnerWindow owner, const DialogTemplate& dialog_template,
                             DialogProc proc);

}  // namespace tamblin::dialog
