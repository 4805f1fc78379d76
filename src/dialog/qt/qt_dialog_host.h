#pragma once

#include "dialog/dialog_host.h"

namespace tamblin::dialog {

// Dialogs as Qt widgets built from their control tables. Without a QApplication no dialog can
// be made, and DialogBox reports failure.
class QtDialogHost : public DialogHost {
 public:
  int DialogBox(OwnerWindow owner, const DialogTemplate& dialog_template, DialogProc proc) override;
};

}  // namespace tamblin::dialog
