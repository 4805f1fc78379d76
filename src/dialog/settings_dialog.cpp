/*
 * Keeps the shared settings record and the dialog's controls in step, and repeats the dialog until
 * the user leaves or validation accepts the settings. Each pass fills current_settings through a
 * reader, shows the dialog, whose InitDialog message copies the record into the controls, and then
 * writes the default file. Names, play mode and colour choice enter the record at once, while
 * number fields and check boxes wait for ControlsToSettings, which runs on Start, Exit, close and
 * save. start_requested carries the outcome from the message handlers back to RunPasses.
 */
#include "dialog/settings_dialog.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "common/message_box.h"
#include "dialog/about_dialog.h"
#include "dialog/choose_file.h"
#include "dialog/control_ids.h"
#include "dialog/dialog_tables.h"
#include "dialog/file_filter.h"
#include "dialog/frames_dialog.h"
#include "dialog/view_dialog.h"
#include "form/dialog_item_int.h"
#include "form/show_modal_dialog.h"
#include "picture/picture_formats.h"
#include "settings/settings.h"
#include "settings/settings_file.h"
#include "settings/settings_path.h"
#include "settings/validate_settings.h"

namespace tamblin::dialog {

// The handlers set this just before they end the dialog, and RunPasses reads it afterwards. When a
// dialog cannot be shown, it still holds the value of an earlier pass or run, which RunPasses has
// to allow for.
std::int32_t start_requested = 0;

namespace {

using settings::current_settings;
using settings::Settings;

// The owner the dialog was shown with, for the About box.
form::OwnerWindow kept_owner = nullptr;

// Ties an edit control to its settings member through a member pointer, so that one table drives
// both reading and showing. is_signed goes to the integer conversion in both directions.
struct NumberField {
  int id;
  std::int32_t Settings::*field;
  bool is_signed;
};

// An entry here is enough to have a number both shown and read back. Only the start position and
// accelerator fields are converted as signed.
constexpr NumberField kNumberFields[] = {
    {kStartX, &Settings::start_x, true},
    {kStartY, &Settings::start_y, true},
    {kAcceleratorX, &Settings::accelerator_x, true},
    {kAcceleratorY, &Settings::accelerator_y, true},
    {kTime, &Settings::time, false},
    {kNewPosAfter, &Settings::new_pos_after, false},
    {kNewFrameAfter, &Settings::new_frame_after, false},
    {kFirstFrame, &Settings::firstframe, false},
    {kLastFrame, &Settings::lastframe, false},
    {kWidth, &Settings::width, false},
    {kHeight, &Settings::height, false},
    {kBackcol, &Settings::backcol, false},
};

// The check box counterpart of NumberField, with members that hold 0 or 1 once the controls have
// been read.
struct CheckField {
  int id;
  std::int32_t Settings::*field;
};

constexpr CheckField kCheckFields[] = {
    {kKeypress, &Settings::key},
    {kChangePosition, &Settings::change_position},
    {kChangeFrame, &Settings::change_frame},
    {kRleEncoding, &Settings::rle_encoding},
    {kOutputDouble, &Settings::output_double},
};

// A button's index is the settings value it stands for, so reverse == 2 checks kPlayPingPong.
// HandleCommand derives the same value from the control ids, so ids and array order must agree.
constexpr std::array<int, 3> kPlayModeButtons = {kPlayStandard, kPlayReverse, kPlayPingPong};
constexpr std::array<int, 5> kColourButtons = {
    kPaletteFromAnim, kPaletteSystem, kPaletteMatchHalftone, kPaletteHalftone, kPaletteTrueColour};

// Cuts a name to N - 1 bytes and terminates it, with N taken from the field itself. Bytes behind
// the terminator keep their old content.
template <std::size_t N>
void CopyName(char (&field)[N], const char* name) {
  const std::size_t length = std::min(std::strlen(name), N - 1);
  std::memcpy(field, name, length);
  field[length] = '\0';
}

// The placeholder exists only in the control; the record keeps an empty string for no background.
void ShowBackgroundName(form::DialogWindow& dialog) {
  const char* background = current_settings.background;
  dialog.SetItemText(kBackgroundName, background[0] == '\0' ? "<none>" : background);
}

template <std::size_t N>
void ShowGroup(form::DialogWindow& dialog, const std::array<int, N>& buttons, std::int32_t value) {
  // A value without a button (a hand-edited file) leaves the group as the user last saw it.
  if (value < 0 || value >= static_cast<std::int32_t>(N)) return;
  // Each button is set explicitly, so the one checked before is cleared as well: value 1 of three
  // gives off, on, off.
  for (std::size_t i = 0; i < N; ++i) {
    dialog.CheckButton(buttons[i], static_cast<std::int32_t>(i) == value);
  }
}

void SaveSettingsAs(const char* file_name) {
  std::string reason;
  if (!settings::WriteSettings(file_name, &reason)) {
    common::ErrorBox(std::string("Could not save settings to ") + file_name + ": " + reason);
  }
}

void HandleCommand(form::DialogWindow& dialog, int command) {
  char file_name[kChosenNameBytes];
  switch (command) {
    case kBrowseAnim:
      if (ChooseFile(dialog.Handle(), file_name, "Open Animation", AnimationFilter(), false)) {
        CopyName(current_settings.anim, file_name);
        dialog.SetItemText(kAnimName, current_settings.anim);
      }
      break;
    case kBrowseBackground:
      if (ChooseFile(dialog.Handle(), file_name, "Open Background-Picture", PictureFilter(),
                     false)) {
        CopyName(current_settings.background, file_name);
        ShowBackgroundName(dialog);
      }
      break;
    case kPlayStandard:
    case kPlayReverse:
    case kPlayPingPong:
      // The distance from the group's first id is the stored value, which requires consecutive ids
      // in button order. The group is then redrawn from the record, not from the click.
      current_settings.reverse = command - kPlayStandard;
      ShowRadioButtons(dialog);
      break;
    case kPaletteFromAnim:
    case kPaletteSystem:
    case kPaletteMatchHalftone:
    case kPaletteHalftone:
    case kPaletteTrueColour:
      current_settings.palette = command - kPaletteFromAnim;
      ShowRadioButtons(dialog);
      break;
    case kStart:
      // The fields are read while the dialog is still open; the 1 then tells RunPasses to go on to
      // validation.
      ControlsToSettings(dialog);
      start_requested = 1;
      dialog.EndDialog(1);
      break;
    case kExit:
      // Exit keeps the edits too, since RunPasses writes the default file whichever way the dialog
      // ended.
      ControlsToSettings(dialog);
      start_requested = 0;
      dialog.EndDialog(0);
      break;
    case kAbout:
      form::ShowModalDialog(kept_owner, DIALOG_3, AboutDlgProc);
      break;
    case kFramesButton:
      // Over the settings dialog, which waits for it; it edits the record directly.
      form::ShowModalDialog(dialog.Handle(), DIALOG_FRAMES, FramesDlgProc);
      break;
    case kViewButton:
      form::ShowModalDialog(dialog.Handle(), DIALOG_VIEW, ViewDlgProc);
      break;
    case kNone:
      dialog.SetItemText(kBackgroundName, "<none>");
      current_settings.background[0] = '\0';
      break;
    case kLoadSettings:
      // A cancelled choice reads no file, and a failed read leaves the controls alone, along with
      // edits that have not reached the record yet.
      if (ChooseFile(dialog.Handle(), file_name, "Load Settings", SettingsFilter(), false) &&
          LoadSettingsFile(file_name)) {
        SettingsToControls(dialog);
      }
      break;
    case kSaveSettings:
      if (ChooseFile(dialog.Handle(), file_name, "Save Settings", SettingsFilter(), true)) {
        // Until this call the record may lag behind the number fields and check boxes, and the
        // file would get their old values.
        ControlsToSettings(dialog);
        SaveSettingsAs(file_name);
      }
      break;
    default:
      // Check boxes look after themselves; the Enter and Escape keys mean nothing here.
      break;
  }
}

// One pass after another until the user plays with accepted settings or leaves.
template <typename ReadPassSettings>
std::int32_t RunPasses(form::OwnerWindow owner, settings::PlayState& state, ReadPassSettings read) {
  kept_owner = owner;
  for (;;) {
    read();
    const bool shown = form::ShowDialog(owner, DIALOG_1, SettingsDlgProc);
    // Writing comes before validation, so refused settings are in the default file too, and a
    // reader that uses that file shows them again for correction.
    settings::WriteDefaultSettings();
    // Anything but 1 means the user left, and validation is skipped. A nonzero result from
    // ValidateSettings accepts the settings and ends the loop with 1 still set; zero leads to
    // another pass.
    if (start_requested != 1 || settings::ValidateSettings(current_settings, state) != 0) break;
    // Without a dialog the user could never correct refused settings, and the passes would
    // repeat the same two boxes forever.
    if (!shown) {
      start_requested = 0;
      break;
    }
  }
  return start_requested;
}

}  // namespace

bool LoadSettingsFile(std::string_view name) {
  std::string reason;
  if (settings::ReadNamedSettings(name, &reason)) return true;
  common::ErrorBox("Could not read settings from " + settings::SettingsFilePath(name) + ": " +
                   reason);
  return false;
}

void ControlsToSettings(form::DialogWindow& dialog) {
  for (const NumberField& number : kNumberFields) {
    current_settings.*number.field = form::GetDlgItemInt(dialog, number.id, number.is_signed);
  }
  for (const CheckField& check : kCheckFields) {
    // Stored as exactly 1 or 0, although any nonzero value is shown as checked: a 5 from a
    // settings file comes back as 1.
    current_settings.*check.field = dialog.IsButtonChecked(check.id) ? 1 : 0;
  }
}

// Overwrites whatever was typed but not yet read, so it is called only when the dialog opens and
// after a settings file has been loaded.
void SettingsToControls(form::DialogWindow& dialog) {
  dialog.SetItemText(kAnimName, current_settings.anim);
  ShowBackgroundName(dialog);
  ShowRadioButtons(dialog);
  for (const CheckField& check : kCheckFields) {
    dialog.CheckButton(check.id, current_settings.*check.field != 0);
  }
  for (const NumberField& number : kNumberFields) {
    form::SetDlgItemInt(dialog, number.id, current_settings.*number.field, number.is_signed);
  }
}

void ShowRadioButtons(form::DialogWindow& dialog) {
  ShowGroup(dialog, kPlayModeButtons, current_settings.reverse);
  ShowGroup(dialog, kColourButtons, current_settings.palette);
}

// Returns true for the four message kinds it handles and false for any other.
bool SettingsDlgProc(form::DialogWindow& dialog, const form::DialogMessage& message) {
  switch (message.kind) {
    case form::DialogMessageKind::InitDialog:
      dialog.AcceptDroppedFiles(true);
      SettingsToControls(dialog);
      return true;
    case form::DialogMessageKind::DropFiles:
      // Only the first file counts. A picture becomes the animation; anything else is taken
      // for a settings file.
      if (!message.dropped_files.empty()) {
        const std::string& name = message.dropped_files.front();
        // A dropped picture changes one name and leaves edits in the other controls alone, whereas
        // a settings file refills them all.
        if (picture::FindPictureFormat(name) != nullptr) {
          CopyName(current_settings.anim, name.c_str());
          dialog.SetItemText(kAnimName, current_settings.anim);
        } else if (LoadSettingsFile(name)) {
          SettingsToControls(dialog);
        }
      }
      return true;
    case form::DialogMessageKind::Close:
      dialog.AcceptDroppedFiles(false);
      // The close box acts like Exit: the edits are kept and nothing is played.
      ControlsToSettings(dialog);
      start_requested = 0;
      dialog.EndDialog(0);
      return true;
    case form::DialogMessageKind::Command:
      HandleCommand(dialog, message.command);
      return true;
  }
  return false;
}

std::int32_t RunSettingsDialog(form::OwnerWindow owner, settings::PlayState& state) {
  return RunPasses(owner, state, [] { settings::ReadDefaultSettings(); });
}

std::int32_t RunSettingsDialogWithFile(std::string_view file_name, settings::PlayState& state,
                                       const AfterRead& after_read) {
  const std::string name(file_name);
  // The reader captures this flag by reference, so its value lasts from one pass to the next.
  bool first_pass = true;
  return RunPasses(nullptr, state, [&] {
    // When the file cannot be read the dialog keeps what it showed last; the first time, that
    // is what the default settings file holds.
    if (!LoadSettingsFile(name) && first_pass) settings::ReadDefaultSettings();
    first_pass = false;
    // Runs on every pass, because each one reads the file again and would otherwise lose what was
    // set on top of it.
    if (after_read != nullptr) after_read();
  });
}

std::int32_t RunSettingsDialogWithAnimation(std::string_view picture, settings::PlayState& state,
                                            const AfterRead& after_first_read) {
  // Longer names are cut as a settings file's names are, keeping the terminator.
  const std::string name(picture.substr(0, sizeof current_settings.anim - 1));
  bool first = true;
  return RunPasses(nullptr, state, [&] {
    settings::ReadDefaultSettings();
    // Later passes read what the first one wrote, the user's own choice included.
    if (!first) return;
    first = false;
    if (!name.empty()) {
      // The name is at most one byte shorter than the field, so clearing the field first supplies
      // the terminator and removes the rest of a longer old name.
      std::memset(current_settings.anim, 0, sizeof current_settings.anim);
      std::memcpy(current_settings.anim, name.data(), name.size());
    }
    if (after_first_read != nullptr) after_first_read();
  });
}

}  // namespace tamblin::dialog
