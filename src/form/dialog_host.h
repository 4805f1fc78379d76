#pragma once

#include "common/installed.h"
#include "form/dialog_template.h"
#include "form/dialog_window.h"

namespace tamblin::form {

// The platform's modal dialogs, installed as Installed<DialogHost>: the Qt host in the desktop
// program, a host that plays scripted user actions in tests; without one no dialog can be made.
class DialogHost {
 public:
  virtual ~DialogHost() = default;
  // Builds the dialog from the template, sends `proc` InitDialog, then every message until the
  // procedure ends the dialog. Returns the result given to EndDialog, or a negative number when
  // the dialog could not be made.
  virtual int DialogBox(OwnerWindow owner, const DialogTemplate& dialog_template,
                        DialogProc proc) = 0;
};

}  // namespace tamblin::form
