/*
 * Runs one dialog from construction to result, blocking the caller until the procedure ends it.
 */
#include "form/qt/qt_dialog_host.h"

#include <QApplication>

#include "form/qt/template_dialog.h"

namespace tamblin::form {

int QtDialogHost::DialogBox(OwnerWindow owner, const DialogTemplate& dialog_template,
                            DialogProc proc) {
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return -1;
  TemplateDialog dialog(dialog_template, proc, static_cast<QWidget*>(owner));
  // Sent before Run shows the window; if the procedure ends the dialog here, Run returns that
  // result without showing it.
  dialog.Deliver({DialogMessageKind::InitDialog, 0, {}});
  return dialog.Run();
}

}  // namespace tamblin::form
