#pragma once

#include <string>
#include <vector>

namespace tamblin::playback {

// The files the animation of the play state is made from: the frame sheet, the picture a sheet
// description names (as the last load found it; none when the description could not be read),
// and the background.
std::vector<std::string> AnimationFiles();

// What a reload did, for the status line and the title.
struct ReloadOutcome {
  bool reloaded = false;
  // Failure: why, in the words the message boxes would have used. Success: the corrections
  // the new sheet needed (a frame range beyond its frames), empty when none.
  std::string text;
};

// Loads and cuts the animation's files again, exactly as at Start (from the values kept in
// `load_basis`), into new pictures and new surfaces, and lets them take over only when all of
// it succeeded. The running values stay: the frame number (clamped into the new range), the
// position, the play mode, the tick time, the steps, the zoom and the tag that plays (by its
// name, when the new sheet still has it; otherwise all frames play). The sprite is drawn again
// at once where it was, in the new picture of the frame that was shown. On failure nothing
// changes and the animation that played goes on. No message box is shown either way.
ReloadOutcome ReloadAnimation();

}  // namespace tamblin::playback
