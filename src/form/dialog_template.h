#pragma once

#include <span>

namespace tamblin::form {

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

// The id of static text the program never addresses.
inline constexpr int kLabelId = -1;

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

// Whether the kind takes a place in the keyboard's tab order.
bool TakesTabStop(ControlKind kind);

}  // namespace tamblin::form
