/*
 * Passes the template to the installed dialog host; a missing host and a negative result both end
 * in the error box, and the dialog's own result is dropped.
 */
#include "dialog/show_modal_dialog.h"

#include "common/message_box.h"
#include "dialog/dialog_host.h"

namespace tamblin::dialog {

std::int32_t ShowModalDialog(OwnerWindow owner, const DialogTemplate& dialog_template,
                             DialogProc proc) {
  DialogHost* host = common::Installed<DialogHost>::Current();
  const int result = host ? host->DialogBox(owner, dialog_template, proc) : -1;
  if (result < 0) {
    common::ErrorBox("Can not open dialog box");
    return 1;
  }
  return 0;
}

}  // namespace tamblin::dialog
