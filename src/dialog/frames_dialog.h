#pragma once

#include <string>
#include <vector>

#include "form/dialog_window.h"

namespace tamblin::dialog {

// The drop list's entry for an empty tag: all frames play.
inline constexpr char kAllFramesEntry[] = "(all frames)";

// The tag list's entries for an Animation: all frames, then the tags of a sheet description or
// an .aseprite file (none for another picture, or a file that cannot be read), then `current` when
// it is none of those, so that the dialog never loses a setting it cannot check.
std::vector<std::string> TagChoices(const char* anim, const std::string& current);

// The procedure of DIALOG_FRAMES: shows the [Frames] fields of `current_settings`; "OK" takes
// the controls into them, "Cancel" and the close box leave them as they were.
bool FramesDlgProc(form::DialogWindow& dialog, const form::DialogMessage& message);

}  // namespace tamblin::dialog
