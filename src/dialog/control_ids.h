/*
 * Numbers that link a control's row in a dialog table to the code that fills, reads or reacts to
 * that control. The settings dialog uses 101 to 203, Frames 301 to 312 and View 401 to 411, while
 * the About box has only 100. The tables in dialog_template.cpp write the same ids as plain
 * numbers, so changing a value here means changing it there too.
 */
#pragma once

namespace tamblin::dialog {

// Control ids of the settings dialog and the About box.
inline constexpr int kBrowseAnim = 101;
inline constexpr int kBrowseBackground = 102;
inline constexpr int kStartX = 103;
inline constexpr int kStartY = 104;
inline constexpr int kAcceleratorX = 105;
inline constexpr int kAcceleratorY = 106;
inline constexpr int kTime = 107;
inline constexpr int kKeypress = 108;
inline constexpr int kChangeFrame = 109;
inline constexpr int kChangePosition = 110;
// Counts frames: the field stands between the labels "New position after" and "frames".
// kNewFrameAfter is the reverse and counts positions.
inline constexpr int kNewPosAfter = 111;
inline constexpr int kNewFrameAfter = 112;
inline constexpr int kFirstFrame = 113;
inline constexpr int kLastFrame = 114;
inline constexpr int kRleEncoding = 115;
inline constexpr int kPlayStandard = 116;
inline constexpr int kPlayReverse = 117;
inline constexpr int kPlayPingPong = 118;
inline constexpr int kWidth = 120;
inline constexpr int kHeight = 121;
inline constexpr int kBackcol = 122;
inline constexpr int kOutputDouble = 123;
inline constexpr int kPaletteFromAnim = 130;
inline constexpr int kPaletteSystem = 131;
inline constexpr int kPaletteMatchHalftone = 132;
inline constexpr int kPaletteHalftone = 133;
inline constexpr int kPaletteTrueColour = 134;
inline constexpr int kStart = 140;
inline constexpr int kExit = 141;
inline constexpr int kAbout = 142;
// This id and the next belong to StaticText controls, which need ids of their own because the
// program rewrites their text.
inline constexpr int kAnimName = 150;
inline constexpr int kBackgroundName = 151;
inline constexpr int kNone = 152;
inline constexpr int kLoadSettings = 200;
inline constexpr int kSaveSettings = 201;

inline constexpr int kFramesButton = 202;
inline constexpr int kViewButton = 203;

inline constexpr int kAboutOk = 100;

// The [Frames] dialog.
inline constexpr int kLayoutBorder = 301;
inline constexpr int kLayoutGrid = 302;
inline constexpr int kCellWidth = 303;
inline constexpr int kCellHeight = 304;
inline constexpr int kMargin = 305;
inline constexpr int kSpacing = 306;
inline constexpr int kCount = 307;
inline constexpr int kTagList = 308;
inline constexpr int kDurations = 309;
inline constexpr int kFramesOk = 310;
inline constexpr int kFramesCancel = 311;
// Ids need not follow the screen order: this field stands above the kDurations check box although
// its number is higher.
inline constexpr int kLayers = 312;

// The View dialog.
inline constexpr int kViewZoom = 401;
inline constexpr int kViewStatus = 402;
inline constexpr int kViewGrid = 403;
inline constexpr int kViewOnion = 404;
inline constexpr int kViewBackdropColour = 405;
inline constexpr int kViewBackdropChecker = 406;
inline constexpr int kViewBackdropColourText = 407;
inline constexpr int kViewOk = 410;
inline constexpr int kViewCancel = 411;

}  // namespace tamblin::dialog
