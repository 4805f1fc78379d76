#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "form/dialog_window.h"
#include "settings/play_state.h"

namespace tamblin::dialog {

// 1 once "Start" closed the dialog, 0 at program start and after "Exit" or the close box. Not
// reset when the dialog opens.
extern std::int32_t start_requested;

// Runs the settings dialog with the default settings file until the user plays or leaves: each
// pass reads the default file, shows the dialog, writes the default file, and on "Start" lets
// validation accept the settings into `state` or send the user back. Returns 1 when `state` is
// filled for playing, 0 when the user chose "Exit" or closed the dialog.
std::int32_t RunSettingsDialog(form::OwnerWindow owner, settings::PlayState& state);

// What the command line sets on top of the settings a pass has read; null: nothing.
using AfterRead = std::function<void()>;

// The same, but each pass reads the named settings file instead of the default one (which is
// still written after every pass), with no owner, and then runs `after_read`. When the named
// file cannot be read, an error box says why and the dialog shows what it showed before (the
// first time: the default file's values).
std::int32_t RunSettingsDialogWithFile(std::string_view file_name, settings::PlayState& state,
                                       const AfterRead& after_read = nullptr);

// The same with the default settings file, but the first pass shows `picture` as the frame
// sheet (empty: the default file's stays) and runs `after_first_read`; later passes read the
// default file as it was written after the first.
std::int32_t RunSettingsDialogWithAnimation(std::string_view picture, settings::PlayState& state,
                                            const AfterRead& after_first_read = nullptr);

// Reads a settings file the user named into `current_settings`. One that cannot be read is
// reported ("Could not read settings from PATH: REASON") and leaves the record as it was, so
// that the next save of the default file cannot replace the user's settings with defaults.
bool LoadSettingsFile(std::string_view name);

// The settings dialog's procedure.
bool SettingsDlgProc(form::DialogWindow& dialog, const form::DialogMessage& message);

// The edit fields and check boxes into `current_settings`; names, play mode, colour policy and
// BitBlt are left alone.
void ControlsToSettings(form::DialogWindow& dialog);
// Every control from `current_settings`.
void SettingsToControls(form::DialogWindow& dialog);
// The play-mode and colour radio buttons from `reverse` and `palette`; a group whose value has
// no button is left as it is.
void ShowRadioButtons(form::DialogWindow& dialog);

}  // namespace tamblin::dialog
