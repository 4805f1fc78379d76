#pragma once

#include "form/dialog_window.h"

namespace tamblin::dialog {

// The About box's procedure: "OK" and the close box close it with result 0; it changes no
// setting.
bool AboutDlgProc(form::DialogWindow& dialog, const form::DialogMessage& message);

}  // namespace tamblin::dialog
