#pragma once

#include "form/dialog_host.h"

namespace tamblin::form {

// Dialogs as Qt widgets built from their control tables. Without a QApplication no dialog can
// be made, and DialogBox reports failure.
class QtDialogHost : public DialogHost {
 public:
  int DialogBox(OwnerWindow owner, const DialogTemplate& dialog_template, DialogProc proc) override;
};

}  // namespace tamblin::form
