#pragma once

#include "form/dialog_window.h"

namespace tamblin::form {

// What a small dialog over the settings dialog does with the record: `show` fills its controls
// from `current_settings` when it opens, `take` puts the controls back into it.
struct OkCancelFields {
  int ok_id;
  int cancel_id;
  void (*show)(DialogWindow& dialog);
  void (*take)(DialogWindow& dialog);
};

// The procedure of such a dialog: only `ok_id` takes the controls (and ends with 1); the cancel
// button and the close box end it with 0, the record as it was; the Enter and Escape keys and
// dropped files mean nothing.
bool OkCancelDlgProc(const OkCancelFields& fields, DialogWindow& dialog,
                     const DialogMessage& message);

}  // namespace tamblin::form
