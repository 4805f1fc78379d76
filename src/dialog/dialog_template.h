#pragma once

#include <span>

namespace tamblin::dialog {

// The dialogs are described as data, one table per dialog in creation order, so that every
// platform builds the same controls at the same places. Positions and sizes are dialog units:
// a quarter of the font's average letter width across, an eighth of its line height down.

enum class ControlKind {
  Label,        // static text, never addressed, no tab stop
  StaticText,   // static text that the program rewrites
  PushButton,   // never the default button
  EditField,    // bordered, tab stop, no sideways scrolling
  CheckBox,     // checks and unchecks itself when clicked
  RadioButton,  // checks itself when clicked; every radio button of a dialog is one group
  DropList,     // a list to choose one text from; tab stop; the program fills it
};

struct ControlSpec {
  int id;  // kLabelId for labels
  ControlKind kind;
  const char* text;
  int x, y, width, height;
};

struct DialogTemplate {
  const char* name;
  const char* caption;
  int x, y, width, height;
  std::span<const ControlSpec> controls;
};

// The settings dialog.
extern const DialogTemplate DIALOG_1;
// The About box.
extern const DialogTemplate DIALOG_3;
// The [Frames] settings, opened by "Frames..." in the settings dialog.
extern const DialogTemplate DIALOG_FRAMES;
// How the animation is shown (the [Window] zoom and status strip), opened by "View..." in the
// settings dialog.
extern const DialogTemplate DIALOG_VIEW;

// Whether the kind takes a place in the keyboard's tab order.
bool TakesTabStop(ControlKind kind);

}  // namespace tamblin::dialog
