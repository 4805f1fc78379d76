/*
 * Moves the view settings between current_settings and the controls of an OK/Cancel dialog. Two
 * functions do the copying, one for each direction, and ViewDlgProc hands them with the two button
 * ids to the shared OkCancelDlgProc. The record is changed only in ViewControlsToSettings, so
 * edits stay in the controls until that runs.
 */
#include "dialog/view_dialog.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "dialog/control_ids.h"
#include "form/dialog_item_int.h"
#include "form/ok_cancel_dialog.h"
#include "settings/play_state.h"
#include "settings/settings.h"
#include "settings/text_field.h"

namespace tamblin::dialog {

namespace {

using settings::current_settings;

void SettingsToViewControls(form::DialogWindow& dialog) {
  form::SetDlgItemInt(dialog, kViewZoom, current_settings.zoom, false);
  dialog.CheckButton(kViewStatus, current_settings.status != 0);
  dialog.CheckButton(kViewGrid, current_settings.grid != 0);
  // The length is bounded by the field, so an onion text that fills it without a terminator is not
  // read past its end.
  dialog.SetItemText(
      kViewOnion, std::string_view(current_settings.onion,
                                   strnlen(current_settings.onion, sizeof current_settings.onion)));
  // An empty backdrop checks the colour button, so taking the controls over then stores
  // kBackdropColourName in its place.
  const std::string_view backdrop = settings::FieldText(current_settings.backdrop);
  // A backdrop without a button (a hand-edited file) leaves both unchecked and is kept.
  dialog.CheckButton(kViewBackdropColour,
                     backdrop == settings::kBackdropColourName || backdrop.empty());
  dialog.CheckButton(kViewBackdropChecker, backdrop == settings::kBackdropCheckerName);
  dialog.SetItemText(kViewBackdropColourText,
                     settings::FieldText(current_settings.backdrop_colour));
}

void ViewControlsToSettings(form::DialogWindow& dialog) {
  current_settings.zoom =
      std::clamp(form::GetDlgItemInt(dialog, kViewZoom, false), 0, settings::kMaxZoom);
  current_settings.status = dialog.IsButtonChecked(kViewStatus) ? 1 : 0;
  current_settings.grid = dialog.IsButtonChecked(kViewGrid) ? 1 : 0;
  // Taken as typed (cut to the field), so that "Start" can name a wrong value as it stands.
  std::string onion = dialog.GetItemText(kViewOnion);
  // Without a zero in the text find returns npos, which min turns into the full length; otherwise
  // the text ends at its first zero.
  onion.resize(std::min(onion.find('\0'), onion.size()));
  onion.resize(std::min(onion.size(), sizeof current_settings.onion - 1));
  // The text is at least one byte shorter than the field, so zeroing first leaves it terminated.
  std::memset(current_settings.onion, 0, sizeof current_settings.onion);
  std::memcpy(current_settings.onion, onion.data(), onion.size());
  // Two separate tests without a fallback: when neither button is checked, the stored backdrop
  // survives.
  if (dialog.IsButtonChecked(kViewBackdropColour)) {
    settings::StoreFieldText(current_settings.backdrop, settings::kBackdropColourName);
  }
  if (dialog.IsButtonChecked(kViewBackdropChecker)) {
    settings::StoreFieldText(current_settings.backdrop, settings::kBackdropCheckerName);
  }
  // Kept as typed: "Start" refuses a text that is no colour, with what it should be.
  settings::StoreFieldText(current_settings.backdrop_colour,
                           dialog.GetItemText(kViewBackdropColourText));
}

}  // namespace

bool ViewDlgProc(form::DialogWindow& dialog, const form::DialogMessage& message) {
  static constexpr form::OkCancelFields kFields{kViewOk, kViewCancel, SettingsToViewControls,
                                                ViewControlsToSettings};
  return form::OkCancelDlgProc(kFields, dialog, message);
}

}  // namespace tamblin::dialog
