#pragma once

#include <cstdint>

#include "display/anim_area.h"
#include "settings/play_state.h"

namespace tamblin::animation {

// Runs while the playback window is made: makes the surfaces of `area` and the area window with
// the colours of the state's colour policy, fills both surfaces with the background picture
// (then freed) or the background colour, both moved along with the key colour under policies 0
// and 1, warns about and corrects a frame range beyond the sheet, and sets the start values.
void PrepareAnimation(settings::PlayState& state, display::AnimArea& area);

// The surfaces part of PrepareAnimation: makes the surfaces and the area window (at the zoom it
// is shown at) by the colour policy and fills them (true colour as backdrop_shown says); the
// background picture is freed, or kept under true colour, where B shows it again. The
// playing values stay as they are. False when no surfaces were made (their maker has reported
// why).
bool PrepareSurfaces(settings::PlayState& state, display::AnimArea& area);

// PrepareSurfaces without a window and without the zoom, the rows in `row_order`: all it
// touches is its arguments, so a reload prepares its surfaces with it on a thread of its own.
bool PrepareSurfacesWithoutWindow(settings::PlayState& state, display::AnimArea& area,
                                  std::int32_t row_order);

// Warns about and corrects a first or last frame beyond the sheet's frames.
void CorrectFrameRange(settings::PlayState& state);

}  // namespace tamblin::animation
