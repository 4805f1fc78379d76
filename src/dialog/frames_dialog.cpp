/*
 * Edits the frame settings in the global current_settings through a dialog with OK and Cancel.
 * FramesDlgProc gives the shared form::OkCancelDlgProc two copy functions, one from the settings
 * to the controls and one back. They must cover the same fields, or a setting would be shown but
 * not stored, or stored without having been shown. TagChoices supplies the tag list by reading the
 * animation file itself.
 */
#include "dialog/frames_dialog.h"

#include <algorithm>
#include <string_view>

#include "aseprite/aseprite_document.h"
#include "aseprite/aseprite_reader.h"
#include "common/message_collector.h"
#include "common/sheet_description_name.h"
#include "dialog/control_ids.h"
#include "form/dialog_item_int.h"
#include "form/ok_cancel_dialog.h"
#include "picture/aseprite_picture.h"
#include "picture/picture_formats.h"
#include "settings/settings.h"
#include "settings/settings_file.h"
#include "settings/settings_path.h"
#include "settings/text_field.h"
#include "sheet/sheet_description.h"

namespace tamblin::dialog {

namespace {

using settings::current_settings;
using settings::Settings;

struct NumberField {
  int id;
  std::int32_t Settings::*field;
};

// Both copy functions loop over this table, so another whole-number setting needs only a row here
// and an edit field with that id.
constexpr NumberField kNumberFields[] = {
    {kCellWidth, &Settings::cell_width}, {kCellHeight, &Settings::cell_height},
    {kMargin, &Settings::margin},        {kSpacing, &Settings::spacing},
    {kCount, &Settings::count},
};

void SettingsToFrameControls(form::DialogWindow& dialog) {
  const std::string_view layout = settings::FieldText(current_settings.layout);
  // A layout without a button (a hand-edited file) leaves both unchecked and is kept.
  dialog.CheckButton(kLayoutBorder, layout == settings::kLayoutBorder || layout.empty());
  dialog.CheckButton(kLayoutGrid, layout == settings::kLayoutGrid);
  for (const NumberField& number : kNumberFields) {
    form::SetDlgItemInt(dialog, number.id, current_settings.*number.field, false);
  }
  const std::string tag(settings::FieldText(current_settings.tag));
  // The description is found where playing will find it.
  const std::string sheet = settings::PictureFilePath(settings::FieldText(current_settings.anim),
                                                      settings::current_settings_file);
  // The list is filled before its text is set, so the text is already one of the entries;
  // TagChoices adds the stored tag even when the sheet does not name it.
  dialog.SetListItems(kTagList, TagChoices(sheet.c_str(), tag));
  dialog.SetItemText(kTagList, tag.empty() ? kAllFramesEntry : tag);
  dialog.SetItemText(kLayers, std::string(settings::FieldText(current_settings.layers)));
  dialog.CheckButton(kDurations, current_settings.durations != 0);
}

void FrameControlsToSettings(form::DialogWindow& dialog) {
  // With neither button checked, both tests fail and the stored layout stays as it was. An empty
  // layout was shown as Border, so it is stored as Border from here on.
  if (dialog.IsButtonChecked(kLayoutBorder))
    settings::StoreFieldText(current_settings.layout, settings::kLayoutBorder);
  if (dialog.IsButtonChecked(kLayoutGrid))
    settings::StoreFieldText(current_settings.layout, settings::kLayoutGrid);
  for (const NumberField& number : kNumberFields) {
    current_settings.*number.field = form::GetDlgItemInt(dialog, number.id, false);
  }
  // kAllFramesEntry is only a text for the list; it goes back into the settings as an empty tag,
  // the reverse of what SettingsToFrameControls does.
  const std::string tag = dialog.GetItemText(kTagList);
  settings::StoreFieldText(current_settings.tag,
                           tag == kAllFramesEntry ? std::string_view() : std::string_view(tag));
  settings::StoreFieldText(current_settings.layers, dialog.GetItemText(kLayers));
  current_settings.durations = dialog.IsButtonChecked(kDurations) ? 1 : 0;
}

}  // namespace

// Returns kAllFramesEntry, then the file's tags in file order, then `current` if it is not empty,
// each name once. Tags walk, run, walk with the current tag jump give the entry, walk, run, jump.
// A file that cannot be read, or is of another kind, gives only the entry and `current`.
std::vector<std::string> TagChoices(const char* anim, const std::string& current) {
  std::vector<std::string> choices{kAllFramesEntry};
  const auto add = [&choices](const std::string& name) {
    if (std::find(choices.begin(), choices.end(), name) == choices.end()) choices.push_back(name);
  };
  const picture::PictureFormat* format = picture::FindPictureFormat(anim);
  // Compares the read function rather than the file's ending, so every format entry served by this
  // reader takes this path.
  if (format != nullptr && format->read == &picture::ReadAsepritePicture) {
    // An .aseprite file that cannot be read lists no tags here, quietly; "Start" says why.
    const common::MessageCollector quiet(common::MessageCollector::Scope::ThisThread);
    // The collector above lives to the end of this block, so it covers both the reading of the
    // bytes and their decoding.
    std::vector<std::uint8_t> bytes;
    aseprite::AsepriteDocument document;
    std::string problem;
    if (picture::ReadPictureBytes(*format, anim, &bytes) &&
        aseprite::ReadAsepriteDocument(bytes.data(), bytes.size(), &document, &problem)) {
      for (const aseprite::AsepriteTag& tag : document.tags) add(tag.name);
    }
  } else if (common::IsSheetDescriptionName(anim)) {
    sheet::SheetDescription description;
    std::string problem;
    // A description that cannot be read lists no tags here; "Start" says what is wrong.
    if (sheet::ReadSheetDescriptionFile(anim, &description, &problem)) {
      for (const sheet::DescribedTag& tag : description.tags) add(tag.name);
    }
  }
  if (!current.empty()) add(current);
  return choices;
}

// Keeps no state between messages: what the user types stays in the controls until
// FrameControlsToSettings copies it.
bool FramesDlgProc(form::DialogWindow& dialog, const form::DialogMessage& message) {
  static constexpr form::OkCancelFields kFields{kFramesOk, kFramesCancel, SettingsToFrameControls,
                                                FrameControlsToSettings};
  return form::OkCancelDlgProc(kFields, dialog, message);
}

}  // namespace tamblin::dialog
