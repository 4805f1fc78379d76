#pragma once

#include "form/dialog_template.h"

namespace tamblin::dialog {

// The settings dialog.
extern const form::DialogTemplate DIALOG_1;
// The About box.
extern const form::DialogTemplate DIALOG_3;
// The [Frames] settings, opened by "Frames..." in the settings dialog.
extern const form::DialogTemplate DIALOG_FRAMES;
// How the animation is shown (the [Window] zoom and status strip), opened by "View..." in the
// settings dialog.
extern const form::DialogTemplate DIALOG_VIEW;

}  // namespace tamblin::dialog
