/*
 * Describes four dialogs as constant data: the settings dialog, the Frames and View dialogs opened
 * from it, and the About box. Each table row gives a control's id, kind, text, left and top edge,
 * width and height, and the templates at the end join a table to a name, caption, position and
 * size. The dialog procedures find controls by the same ids from control_ids.h, so a row and the
 * code that handles it must use the same constant. Positions are plain numbers with no layout step
 * here, so a control that is added or moved has to be checked by hand against its neighbours and
 * the size of its template.
 */
#include "dialog/dialog_tables.h"

#include "common/version.h"
#include "dialog/control_ids.h"

namespace tamblin::dialog {
namespace {

using form::ControlKind;
using form::ControlSpec;
using form::DialogTemplate;
using form::kLabelId;

// The rows are in creation order, not screen order: "Start" comes before the play buttons that
// stand above it. Labels share kLabelId and cannot be told apart by id, so the two file names are
// StaticText rows with their own ids. The bottom row shows how tight the space is: "Frames..."
// covers 4 to 54 across, "View..." 57 to 103 and "Start" 109 to 163. "True colours" ends at 184 +
// 10 = 194, two units above "Copy system colors" at 196, and at 138 + 60 = 198 across, clear of
// "Load Settings..." at 241.
constexpr ControlSpec kSettingsControls[] = {
    {kLabelId, ControlKind::Label, "Animation:", 4, 5, 37, 8},
    {kBrowseAnim, ControlKind::PushButton, "Browse...", 216, 2, 36, 14},
    {kLabelId, ControlKind::Label, "Background:", 3, 24, 42, 8},
    {kBrowseBackground, ControlKind::PushButton, "Browse...", 216, 21, 36, 14},
    {kLabelId, ControlKind::Label, "Start-Position X:", 14, 57, 54, 8},
    {kStartX, ControlKind::EditField, "", 70, 55, 17, 12},
    {kLabelId, ControlKind::Label, "Y:", 90, 57, 7, 8},
    {kStartY, ControlKind::EditField, "", 98, 55, 18, 12},
    {kLabelId, ControlKind::Label, "Accelerator X:", 145, 57, 47, 8},
    {kAcceleratorX, ControlKind::EditField, "", 196, 55, 20, 12},
    {kLabelId, ControlKind::Label, "Y:", 217, 57, 9, 8},
    {kAcceleratorY, ControlKind::EditField, "", 227, 55, 18, 12},
    {kLabelId, ControlKind::Label, "Time:", 14, 77, 20, 8},
    {kTime, ControlKind::EditField, "", 37, 75, 22, 12},
    {kLabelId, ControlKind::Label, "msec.", 61, 77, 20, 8},
    {kChangeFrame, ControlKind::CheckBox, "Frame", 177, 76, 31, 10},
    {kChangePosition, ControlKind::CheckBox, "Position", 211, 76, 37, 10},
    {kLabelId, ControlKind::Label, "Change:", 146, 77, 29, 8},
    {kLabelId, ControlKind::Label, "New position after", 14, 95, 62, 8},
    {kNewPosAfter, ControlKind::EditField, "", 77, 92, 15, 12},
    {kLabelId, ControlKind::Label, "frames", 94, 94, 25, 9},
    {kNewFrameAfter, ControlKind::EditField, "", 194, 92, 20, 12},
    {kLabelId, ControlKind::Label, "positions", 217, 94, 30, 9},
    {kLabelId, ControlKind::Label, "New frame after", 138, 95, 55, 8},
    {kLabelId, ControlKind::Label, "First frame:", 14, 111, 38, 8},
    {kLabelId, ControlKind::Label, "Last frame:", 82, 111, 37, 8},
    {kFirstFrame, ControlKind::EditField, "", 54, 109, 18, 12},
    {kLastFrame, ControlKind::EditField, "", 121, 109, 18, 12},
    {kLabelId, ControlKind::Label, "Animation:", 2, 42, 36, 8},
    {kPaletteMatchHalftone, ControlKind::RadioButton, "Match colors to halftone-palette", 14, 210,
     118, 10},
    {kRleEncoding, ControlKind::CheckBox, "RLE-compression", 188, 110, 65, 10},
    {kLabelId, ControlKind::Label, "Window:", 2, 141, 30, 8},
    {kLabelId, ControlKind::Label, "Width:", 15, 157, 22, 8},
    {kWidth, ControlKind::EditField, "", 39, 154, 23, 12},
    {kLabelId, ControlKind::Label, "Height:", 65, 157, 25, 8},
    {kHeight, ControlKind::EditField, "", 90, 154, 21, 12},
    {kOutputDouble, ControlKind::CheckBox, "Output-double", 14, 170, 59, 10},
    {kLabelId, ControlKind::Label, "Background-Col:", 163, 157, 55, 8},
    {kBackcol, ControlKind::EditField, "", 219, 154, 22, 12},
    {kKeypress, ControlKind::CheckBox, "Keypress", 90, 76, 39, 10},
    {kLabelId, ControlKind::Label, "Colors:", 2, 184, 27, 9},
    {kPaletteSystem, ControlKind::RadioButton, "Copy system colors", 138, 196, 82, 10},
    {kPaletteFromAnim, ControlKind::RadioButton, "Use palette from animation picture", 14, 196, 122,
     10},
    {kPaletteHalftone, ControlKind::RadioButton, "Use halftone palette", 138, 210, 77, 10},
    {kStart, ControlKind::PushButton, "Start", 109, 225, 54, 14},
    {kExit, ControlKind::PushButton, "Exit", 257, 225, 40, 14},
    {kLabelId, ControlKind::Label, "(0=last)", 141, 110, 28, 8},
    {kLabelId, ControlKind::Label, "Play:", 15, 128, 20, 8},
    {kPlayStandard, ControlKind::RadioButton, "Standard", 43, 128, 40, 10},
    {kPlayReverse, ControlKind::RadioButton, "Reverse", 89, 128, 40, 10},
    {kPlayPingPong, ControlKind::RadioButton, "Ping-Pong", 131, 128, 44, 10},
    {kAnimName, ControlKind::StaticText, "Filename", 46, 5, 167, 8},
    {kBackgroundName, ControlKind::StaticText, "Filename", 46, 24, 142, 8},
    {kNone, ControlKind::PushButton, "None", 190, 21, 22, 14},
    {kAbout, ControlKind::PushButton, "About", 210, 226, 40, 14},
    {kLoadSettings, ControlKind::PushButton, "Load Settings...", 241, 177, 56, 14},
    {kSaveSettings, ControlKind::PushButton, "Save Settings...", 241, 196, 56, 14},
    // Added after the original controls, in the free corner left of "Start".
    {kFramesButton, ControlKind::PushButton, "Frames...", 4, 225, 50, 14},
    {kViewButton, ControlKind::PushButton, "View...", 57, 225, 46, 14},
    // Colour policy 4, in the free row above "Copy system colors".
    {kPaletteTrueColour, ControlKind::RadioButton, "True colours", 138, 184, 60, 10},
};

// SettingsToFrameControls in frames_dialog.cpp fills the empty fields and the tag list, and
// FrameControlsToSettings reads them back, so a new setting needs a row here and handling in both.
// Label rows lie 18 units apart (8, 26, 44 and so on), with the buttons at 134. An edit field
// starts 2 units above its label because it is 12 high and the label 8: 24 to 36 and 26 to 34 both
// centre on 30.
constexpr ControlSpec kFramesControls[] = {
    {kLabelId, ControlKind::Label, "Layout:", 6, 8, 30, 8},
    {kLayoutBorder, ControlKind::RadioButton, "Border", 52, 7, 40, 10},
    {kLayoutGrid, ControlKind::RadioButton, "Grid", 100, 7, 40, 10},
    {kLabelId, ControlKind::Label, "Cell width:", 6, 26, 42, 8},
    {kCellWidth, ControlKind::EditField, "", 52, 24, 28, 12},
    {kLabelId, ControlKind::Label, "Height:", 90, 26, 28, 8},
    {kCellHeight, ControlKind::EditField, "", 122, 24, 28, 12},
    {kLabelId, ControlKind::Label, "Margin:", 6, 44, 42, 8},
    {kMargin, ControlKind::EditField, "", 52, 42, 28, 12},
    {kLabelId, ControlKind::Label, "Spacing:", 90, 44, 30, 8},
    {kSpacing, ControlKind::EditField, "", 122, 42, 28, 12},
    {kLabelId, ControlKind::Label, "Count:", 6, 62, 42, 8},
    {kCount, ControlKind::EditField, "", 52, 60, 28, 12},
    {kLabelId, ControlKind::Label, "(0=all)", 90, 62, 30, 8},
    {kLabelId, ControlKind::Label, "Tag:", 6, 80, 42, 8},
    {kTagList, ControlKind::DropList, "", 52, 78, 132, 13},
    {kLabelId, ControlKind::Label, "Layers:", 6, 98, 42, 8},
    {kLayers, ControlKind::EditField, "", 52, 96, 132, 12},
    {kDurations, ControlKind::CheckBox, "Frame durations from the sheet", 6, 116, 130, 10},
    {kFramesOk, ControlKind::PushButton, "OK", 88, 134, 46, 14},
    {kFramesCancel, ControlKind::PushButton, "Cancel", 140, 134, 46, 14},
};

// The rows between the status strip and the buttons are kept free for settings of the same kind
// that later come to the [Window] section.
constexpr ControlSpec kViewControls[] = {
    {kLabelId, ControlKind::Label, "Zoom:", 6, 8, 40, 8},
    {kViewZoom, ControlKind::EditField, "", 52, 6, 20, 12},
    {kLabelId, ControlKind::Label, "(1 to 8; 0 = as Output-double)", 76, 8, 108, 8},
    {kViewStatus, ControlKind::CheckBox, "Status strip below the area", 6, 26, 120, 10},
    {kViewGrid, ControlKind::CheckBox, "Pixel grid (zoom 3 and more)", 6, 40, 120, 10},
    {kLabelId, ControlKind::Label, "Onion skin:", 6, 58, 44, 8},
    {kViewOnion, ControlKind::EditField, "", 52, 56, 24, 12},
    {kLabelId, ControlKind::Label, "(frames before,after; 0 to 8)", 80, 58, 104, 8},
    // True colours: what fills the area without a background picture.
    {kLabelId, ControlKind::Label, "Backdrop:", 6, 77, 40, 8},
    {kViewBackdropColour, ControlKind::RadioButton, "Colour", 52, 76, 40, 10},
    {kViewBackdropChecker, ControlKind::RadioButton, "Checker", 100, 76, 44, 10},
    {kLabelId, ControlKind::Label, "Colour:", 6, 95, 40, 8},
    {kViewBackdropColourText, ControlKind::EditField, "", 52, 93, 40, 12},
    {kLabelId, ControlKind::Label, "(#RRGGBB)", 96, 95, 50, 8},
    {kViewOk, ControlKind::PushButton, "OK", 88, 116, 46, 14},
    {kViewCancel, ControlKind::PushButton, "Cancel", 140, 116, 46, 14},
};

// The version line comes from common/version.h, so a new version needs no change here unless its
// text outgrows the label, which is 69 units wide, or about 17 average letters at 4 units each.
// kAboutOk is the one command AboutDlgProc acts on; another button would need a case there.
constexpr ControlSpec kAboutControls[] = {
    {kLabelId, ControlKind::Label, common::kAboutVersionLine, 2, 2, 69, 8},
    {kAboutOk, ControlKind::PushButton, "OK", 102, 104, 40, 14},
};

}  // namespace

// A const object at namespace scope is private to its source file by default; the extern
// declarations in dialog_tables.h are what make these four templates visible to other files. The
// four numbers are left, top, width and height. The lowest control here, "About", ends at 226 + 14
// = 240 of 244, so another row needs a taller dialog.
const DialogTemplate DIALOG_1{"DIALOG_1", common::kProgramCaption, 86, 22, 300,
                              244,        kSettingsControls};
// The OK button ends at 102 + 40 = 142 across and 104 + 14 = 118 down, inside the 162 by 124 area.
const DialogTemplate DIALOG_3{"DIALOG_3", "About", 30, 128, 162, 124, kAboutControls};
// The size follows from the button row: "Cancel" ends at 140 + 46 = 186 across and 134 + 14 = 148
// down, which leaves 6 units at the right and at the bottom. An extra row of settings means moving
// both buttons down and raising the height by the same amount.
const DialogTemplate DIALOG_FRAMES{"DIALOG_FRAMES", "Frames", 60, 60, 192, 154, kFramesControls};
// Has the width and button columns of the Frames dialog but is 18 units lower in height, since its
// buttons stand at 116 instead of 134. They end at 116 + 14 = 130, leaving the same 6 units at the
// bottom.
const DialogTemplate DIALOG_VIEW{"DIALOG_VIEW", "View", 60, 60, 192, 136, kViewControls};

}  // namespace tamblin::dialog
