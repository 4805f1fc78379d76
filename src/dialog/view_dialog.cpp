#include "dialog/view_dialog.h"

#include <algorithm>

#include "dialog/control_ids.h"
#include "form/dialog_item_int.h"
#include "form/ok_cancel_dialog.h"
#include "settings/play_state.h"
#include "settings/settings.h"

namespace tamblin::dialog {

namespace {

using settings::current_settings;

void SettingsToViewControls(form::DialogWindow& dialog) {
  form::SetDlgItemInt(dialog, kViewZoom, current_settings.zoom, false);
  dialog.CheckButton(kViewStatus, current_settings.status != 0);
}

void ViewControlsToSettings(form::DialogWindow& dialog) {
  current_settings.zoom =
      std::clamp(form::GetDlgItemInt(dialog, kViewZoom, false), 0, settings::kMaxZoom);
  current_settings.status = dialog.IsButtonChecked(kViewStatus) ? 1 : 0;
}

}  // namespace

bool ViewDlgProc(form::DialogWindow& dialog, const form::DialogMessage& message) {
  static constexpr form::OkCancelFields kFields{kViewOk, kViewCancel, SettingsToViewControls,
                                                ViewControlsToSettings};
  return form::OkCancelDlgProc(kFields, dialog, message);
}

}  // namespace tamblin::dialog
