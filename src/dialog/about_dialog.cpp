#include "dialog/about_dialog.h"

#include "dialog/control_ids.h"

namespace tamblin::dialog {

bool AboutDlgProc(DialogWindow& dialog, const DialogMessage& message) {
  switch (message.kind) {
    case DialogMessageKind::InitDialog:
      return true;
    case DialogMessageKind::Close:
      dialog.EndDialog(0);
      return true;
    case DialogMessageKind::Command:
      if (message.command != kAboutOk) return false;
      dialog.EndDialog(0);
      return true;
    case DialogMessageKind::DropFiles:
      return false;
  }
  return false;
}

}  // namespace tamblin::dialog
