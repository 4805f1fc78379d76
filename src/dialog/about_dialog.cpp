/*
 * Ends the About box with result 0 on either OK or the close box, and returns false for any other
 * command and for dropped files, so the caller knows they were not handled.
 */
#include "dialog/about_dialog.h"

#include "dialog/control_ids.h"

namespace tamblin::dialog {

bool AboutDlgProc(form::DialogWindow& dialog, const form::DialogMessage& message) {
  switch (message.kind) {
    case form::DialogMessageKind::InitDialog:
      return true;
    case form::DialogMessageKind::Close:
      dialog.EndDialog(0);
      return true;
    case form::DialogMessageKind::Command:
      if (message.command != kAboutOk) return false;
      dialog.EndDialog(0);
      return true;
    case form::DialogMessageKind::DropFiles:
      return false;
  }
  return false;
}

}  // namespace tamblin::dialog
