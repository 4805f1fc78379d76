/*
 * Builds a modal Qt dialog from a control table, delivers InitDialog before running it, and
 * returns the run's result, or -1 when no QApplication exists.
 */
#include "dialog/qt/qt_dialog_host.h"

#include <QApplication>

#include "dialog/qt/template_dialog.h"

namespace tamblin::dialog {

int QtDialogHost::DialogBox(OwnerWindow owner, const DialogTemplate& dialog_template,
                            DialogProc proc) {
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return -1;
  TemplateDialog dialog(dialog_template, proc, static_cast<QWidget*>(owner));
  dialog.Deliver({DialogMessageKind::InitDialog, 0, {}});
  return dialog.Run();
}

}  // namespace tamblin::dialog
