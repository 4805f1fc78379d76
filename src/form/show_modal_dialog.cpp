/*
 * Gives a missing host and a negative result from the host the same message and failure, which
 * ShowModalDialog turns into 1.
 */
#include "form/show_modal_dialog.h"

#include "common/message_box.h"
#include "form/dialog_host.h"

namespace tamblin::form {

bool ShowDialog(OwnerWindow owner, const DialogTemplate& dialog_template, DialogProc proc) {
  DialogHost* host = common::Installed<DialogHost>::Current();
  // The null test comes first, so DialogBox is called only on an installed host.
  if (host == nullptr || host->DialogBox(owner, dialog_template, proc) < 0) {
    common::ErrorBox("Can not open dialog box");
    return false;
  }
  return true;
}

std::int32_t ShowModalDialog(OwnerWindow owner, const DialogTemplate& dialog_template,
                             DialogProc proc) {
  return ShowDialog(owner, dialog_template, proc) ? 0 : 1;
}

}  // namespace tamblin::form
