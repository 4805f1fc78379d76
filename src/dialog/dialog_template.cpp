/*
 * Describes the settings dialog and the About box as constant tables from which a DialogHost can
 * build the controls. Each row fills one ControlSpec, and each DialogTemplate holds a span over
 * its table, not a copy, so the tables must live as long as the templates; as namespace-scope
 * constants they do. Ids are written as plain numbers that have to match control_ids.h: 101 is
 * kBrowseAnim and 140 is kStart.
 */
#include "dialog/dialog_template.h"

#include "dialog/control_ids.h"

namespace tamblin::dialog {
namespace {

using K = ControlKind;
// Every label row carries this one id, so a label cannot be addressed on its own. Text that
// changes while the dialog is open needs a StaticText row with its own id, as 150 and 151 have.
constexpr int L = kLabelId;

// Sizes are in dialog units, 4 to an average letter across and 8 to a line down, so a 36 by 14
// "Browse..." button is 9 letters wide and 1.75 lines high and grows with the font.
constexpr ControlSpec kSettingsControls[] = {
    {L, K::Label, "Animation:", 4, 5, 37, 8},
    {101, K::PushButton, "Browse...", 216, 2, 36, 14},
    {L, K::Label, "Background:", 3, 24, 42, 8},
    {102, K::PushButton, "Browse...", 216, 21, 36, 14},
    {L, K::Label, "Start-Position X:", 14, 57, 54, 8},
    {103, K::EditField, "", 70, 55, 17, 12},
    {L, K::Label, "Y:", 90, 57, 7, 8},
    {104, K::EditField, "", 98, 55, 18, 12},
    {L, K::Label, "Accelerator X:", 145, 57, 47, 8},
    {105, K::EditField, "", 196, 55, 20, 12},
    {L, K::Label, "Y:", 217, 57, 9, 8},
    {106, K::EditField, "", 227, 55, 18, 12},
    {L, K::Label, "Time:", 14, 77, 20, 8},
    {107, K::EditField, "", 37, 75, 22, 12},
    {L, K::Label, "msec.", 61, 77, 20, 8},
    {109, K::CheckBox, "Frame", 177, 76, 31, 10},
    {110, K::CheckBox, "Position", 211, 76, 37, 10},
    {L, K::Label, "Change:", 146, 77, 29, 8},
    {L, K::Label, "New position after", 14, 95, 62, 8},
    {111, K::EditField, "", 77, 92, 15, 12},
    {L, K::Label, "frames", 94, 94, 25, 9},
    {112, K::EditField, "", 194, 92, 20, 12},
    {L, K::Label, "positions", 217, 94, 30, 9},
    {L, K::Label, "New frame after", 138, 95, 55, 8},
    {L, K::Label, "First frame:", 14, 111, 38, 8},
    {L, K::Label, "Last frame:", 82, 111, 37, 8},
    {113, K::EditField, "", 54, 109, 18, 12},
    {114, K::EditField, "", 121, 109, 18, 12},
    {L, K::Label, "Animation:", 2, 42, 36, 8},
    {132, K::RadioButton, "Match colors to halftone-palette", 14, 210, 118, 10},
    {115, K::CheckBox, "RLE-compression", 188, 110, 65, 10},
    {L, K::Label, "Window:", 2, 141, 30, 8},
    {L, K::Label, "Width:", 15, 157, 22, 8},
    {120, K::EditField, "", 39, 154, 23, 12},
    {L, K::Label, "Height:", 65, 157, 25, 8},
    {121, K::EditField, "", 90, 154, 21, 12},
    {123, K::CheckBox, "Output-double", 14, 170, 59, 10},
    {L, K::Label, "Background-Col:", 163, 157, 55, 8},
    {122, K::EditField, "", 219, 154, 22, 12},
    {108, K::CheckBox, "Keypress", 90, 76, 39, 10},
    {L, K::Label, "Colors:", 2, 184, 27, 9},
    {131, K::RadioButton, "Copy system colors", 138, 196, 82, 10},
    {130, K::RadioButton, "Use palette from animation picture", 14, 196, 122, 10},
    {133, K::RadioButton, "Use halftone palette", 138, 210, 77, 10},
    {140, K::PushButton, "Start", 109, 225, 54, 14},
    {141, K::PushButton, "Exit", 257, 225, 40, 14},
    {L, K::Label, "(0=last)", 141, 110, 28, 8},
    {L, K::Label, "Play:", 15, 128, 20, 8},
    {116, K::RadioButton, "Standard", 43, 128, 40, 10},
    {117, K::RadioButton, "Reverse", 89, 128, 40, 10},
    {118, K::RadioButton, "Ping-Pong", 131, 128, 44, 10},
    {150, K::StaticText, "Filename", 46, 5, 167, 8},
    {151, K::StaticText, "Filename", 46, 24, 142, 8},
    {152, K::PushButton, "None", 190, 21, 22, 14},
    {142, K::PushButton, "About", 210, 226, 40, 14},
    {200, K::PushButton, "Load Settings...", 241, 177, 56, 14},
    {201, K::PushButton, "Save Settings...", 241, 196, 56, 14},
};

// The button's 100 must stay equal to kAboutOk, the command that AboutDlgProc compares with before
// it closes the box.
constexpr ControlSpec kAboutControls[] = {
    {L, K::Label, "Tamblin V1.1", 2, 2, 69, 8},
    {100, K::PushButton, "OK", 102, 104, 40, 14},
};

}  // namespace

// The extern declarations in dialog_template.h give these const objects external linkage; without
// that include they would be private to this file.
const DialogTemplate DIALOG_1{"DIALOG_1", "Tamblin V 1.1", 86, 22, 300, 244, kSettingsControls};
const DialogTemplate DIALOG_3{"DIALOG_3", "About", 30, 128, 162, 124, kAboutControls};

bool TakesTabStop(ControlKind kind) {
  return kind == ControlKind::PushButton || kind == ControlKind::EditField ||
         kind == ControlKind::CheckBox;
}

}  // namespace tamblin::dialog
