#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tamblin::form {

// A window that owns boxes and choosers; on the Qt side a QWidget*. Null: no owner.
// What the Enter and Escape keys would send; the dialogs give them no meaning.
inline constexpr int kEnterKeyCommand = 1;
inline constexpr int kEscapeKeyCommand = 2;

using OwnerWindow = void*;

// The controls of one open dialog, addressed by control id, as a dialog procedure sees them.
class DialogWindow {
 public:
  virtual ~DialogWindow() = default;

  // This dialog as the owner of the choosers and boxes it opens.
  virtual OwnerWindow Handle() = 0;
  // Text of an edit field or static text, or the chosen entry of a drop list; empty for an
  // unknown id.
  virtual std::string GetItemText(int id) = 0;
  // An unknown id is ignored. A drop list chooses the entry of that text, if it has one.
  virtual void SetItemText(int id, std::string_view text) = 0;
  // The entries of a drop list, which then shows the first; other controls ignore it.
  virtual void SetListItems(int id, const std::vector<std::string>& items) = 0;
  virtual bool IsButtonChecked(int id) = 0;
  virtual void CheckButton(int id, bool checked) = 0;
  // While on, files dropped onto the dialog arrive as DropFiles messages.
  virtual void AcceptDroppedFiles(bool accept) = 0;
  // Closes the dialog once the procedure returns; its showing returns `result`.
  virtual void EndDialog(int result) = 0;
};

enum class DialogMessageKind {
  InitDialog,  // before the dialog is first shown
  DropFiles,   // files dropped onto the dialog
  Close,       // the close box
  Command,     // a click on the control `command`, or a key's command id
};

struct DialogMessage {
  DialogMessageKind kind;
  int command = 0;
  std::vector<std::string> dropped_files;  // in the order the platform lists them
};

// True when the procedure handled the message.
using DialogProc = bool (*)(DialogWindow& dialog, const DialogMessage& message);

}  // namespace tamblin::form
