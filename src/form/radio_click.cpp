/*
 * One pass over the template's controls writes every radio button's state, so an id matching none
 * clears them all.
 */
#include "form/radio_click.h"

namespace tamblin::form {

void ApplyRadioClick(DialogWindow& dialog, const DialogTemplate& dialog_template, int clicked_id) {
  for (const ControlSpec& control : dialog_template.controls) {
    if (control.kind == ControlKind::RadioButton) {
      dialog.CheckButton(control.id, control.id == clicked_id);
    }
  }
}

}  // namespace tamblin::form
