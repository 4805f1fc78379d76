#pragma once

#include "dialog/dialog_window.h"

namespace tamblin::dialog {

// The About box's procedure: "OK" and the close box close it with result 0; it changes no
// setting.
bool AboutDlgProc(DialogWindow& dialog, const DialogMessage& message);

}  // namespace tamblin::dialog
