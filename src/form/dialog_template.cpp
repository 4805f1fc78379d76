/*
 * Decides which control kinds join the tab order; labels, static text and radio buttons do not.
 */
#include "form/dialog_template.h"

namespace tamblin::form {

bool TakesTabStop(ControlKind kind) {
  return kind == ControlKind::PushButton || kind == ControlKind::EditField ||
         kind == ControlKind::CheckBox || kind == ControlKind::DropList;
}

}  // namespace tamblin::form
