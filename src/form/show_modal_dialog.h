#pragma once

#include <cstdint>

#include "form/dialog_template.h"
#include "form/dialog_window.h"

namespace tamblin::form {

// Shows the template as a modal dialog with the installed host and waits until it closes. False
// when it cannot be made, after "Can not open dialog box".
bool ShowDialog(OwnerWindow owner, const DialogTemplate& dialog_template, DialogProc proc);

// ShowDialog with the designed result: 1 when the dialog could not be made, otherwise 0.
std::int32_t ShowModalDialog(OwnerWindow owner, const DialogTemplate& dialog_template,
                             DialogProc proc);

}  // namespace tamblin::form
