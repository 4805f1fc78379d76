/*
 * Fills the controls when the dialog opens and reads them back only on the OK command.
 */
#include "form/ok_cancel_dialog.h"

namespace tamblin::form {

bool OkCancelDlgProc(const OkCancelFields& fields, DialogWindow& dialog,
                     const DialogMessage& message) {
  switch (message.kind) {
    case DialogMessageKind::InitDialog:
      fields.show(dialog);
      return true;
    case DialogMessageKind::Close:
      dialog.EndDialog(0);
      return true;
    case DialogMessageKind::Command:
      if (message.command == fields.ok_id) {
        fields.take(dialog);
        dialog.EndDialog(1);
      } else if (message.command == fields.cancel_id) {
        dialog.EndDialog(0);
      }
      // Commands that match neither id, such as a click on a check box, count as handled but
      // change nothing.
      return true;
    case DialogMessageKind::DropFiles:
      return false;
  }
  return false;
}

}  // namespace tamblin::form
