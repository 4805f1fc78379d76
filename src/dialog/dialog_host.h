#pragma once

#include "dialog/dialog_template.h"
#include "dialog/dialog_window.h"

namespace tamblin::dialog {

// The platform's modal dialogs. The desktop program installs the Qt host; tests install a host
// that plays scripted user actions.
class DialogHost {
 public:
  virtual ~DialogHost() = default;
  // Builds the dialog from the template, sends `proc` InitDialog, then every message until the
  // procedure ends the dialog. Returns the result given to EndDialog, or a negative number when
  // the dialog could not be made.
  virtual int DialogBox(OwnerWindow owner, const DialogTemplate& dialog_template,
                        DialogProc proc) = 0;
};

// Installs the host used from now on; null: no dialog can be made. Returns the old one.
DialogHost* InstallDialogHost(DialogHost* host);
DialogHost* CurrentDialogHost();

}  // namespace tamblin::dialog
