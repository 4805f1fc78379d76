#pragma once

#include "form/dialog_template.h"
#include "form/dialog_window.h"

namespace tamblin::form {

// What the platform does to the radio buttons when one is clicked, before the dialog procedure
// hears of the click: every radio button of the dialog is one group, so the clicked one is
// checked and all others are unchecked. The settings dialog then puts back the group the click
// did not belong to.
void ApplyRadioClick(DialogWindow& dialog, const DialogTemplate& dialog_template, int clicked_id);

}  // namespace tamblin::form
