#pragma once

#include <QDialog>
#include <vector>

#include "form/dialog_template.h"
#include "form/dialog_window.h"
#include "form/qt/dialog_units.h"

class QEventLoop;
class QLineEdit;

namespace tamblin::form {

// A dialog built from one control table in the application's default font, with every message
// going to its dialog procedure. Caption bar with a close box only, fixed size, no default
// button: Enter and Escape reach the procedure as the commands 1 and 2 and nothing else.
class TemplateDialog : public QDialog, public DialogWindow {
 public:
  TemplateDialog(const DialogTemplate& dialog_template, DialogProc proc, QWidget* owner);

  OwnerWindow Handle() override;
  std::string GetItemText(int id) override;
  void SetItemText(int id, std::string_view text) override;
  void SetListItems(int id, const std::vector<std::string>& items) override;
  bool IsButtonChecked(int id) override;
  void CheckButton(int id, bool checked) override;
  void AcceptDroppedFiles(bool accept) override;
  void EndDialog(int result) override;

  // Hands one message to the procedure; nothing once the dialog has ended.
  void Deliver(const DialogMessage& message);
  // Shows the dialog and waits until the procedure ends it; returns the EndDialog result. A
  // dialog with an owner blocks its owner meanwhile; one without blocks no other window.
  int Run();

  bool ended() const { return ended_; }
  const DialogTemplate& dialog_template() const { return template_; }
  const DialogBaseUnits& units() const { return units_; }
  // The control with this id, or null; labels are only in controls().
  QWidget* Control(int id) const;
  // One widget per table entry, in the table's order.
  const std::vector<QWidget*>& controls() const { return controls_; }

  // Only the procedure closes the dialog.
  void reject() override {}

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  QWidget* MakeControl(const ControlSpec& spec);
  void LimitEditToFit(QLineEdit* edit);

  const DialogTemplate& template_;
  DialogProc proc_;
  DialogBaseUnits units_;
  std::vector<QWidget*> controls_;
  QEventLoop* loop_ = nullptr;
  bool ended_ = false;
  int result_ = 0;
};

// Characters of the widest digit that fit into the edit field's text area.
int FittingCharacters(const QLineEdit& edit);

}  // namespace tamblin::form
