#pragma once

namespace tamblin::playback {

// Runs while the playback window is made: makes the surfaces and the area window with the
// colours of the colour policy, fills both surfaces with the background picture (then freed) or
// the background colour, both moved along with the key colour under policies 0 and 1, warns
// about and corrects a frame range beyond the sheet, and sets the start values.
void PrepareAnimation();

}  // namespace tamblin::playback
