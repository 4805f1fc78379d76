#include "dialog/view_dialog.h"

#include <algorithm>

#include "dialog/control_ids.h"
#include "dialog/dialog_item_int.h"
#include "dialog/ok_cancel_dialog.h"
#include "settings/play_state.h"
#include "settings/settings.h"

namespace tamblin::dialog {

namespace {

using settings::current_settings;

void SettingsToViewControls(DialogWindow& dialog) {
  SetDlgItemInt(dialog, kViewZoom, current_settings.zoom, false);
  dialog.CheckButton(kViewStatus, current_settings.status != 0);
}

void ViewControlsToSettings(DialogWindow& dialog) {
  current_settings.zoom =
      std::clamp(GetDlgItemInt(dialog, kViewZoom, false), 0, settings::kMaxZoom);
  current_settings.status = dialog.IsButtonChecked(kViewStatus) ? 1 : 0;
}

}  // namespace

bool ViewDlgProc(DialogWindow& dialog, const DialogMessage& message) {
  static constexpr OkCancelFields kFields{kViewOk, kViewCancel, SettingsToViewControls,
                                          ViewControlsToSettings};
  return OkCancelDlgProc(kFields, dialog, message);
}

}  // namespace tamblin::dialog
