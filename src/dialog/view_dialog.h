#pragma once

#include "form/dialog_window.h"

namespace tamblin::dialog {

// The procedure of DIALOG_VIEW: shows the zoom and the status strip of `current_settings`; "OK"
// takes the controls into them (a zoom kept to 0..8, as a settings file's is read), "Cancel" and
// the close box leave them as they were.
bool ViewDlgProc(form::DialogWindow& dialog, const form::DialogMessage& message);

}  // namespace tamblin::dialog
