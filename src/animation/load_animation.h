#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "settings/play_state.h"

namespace tamblin::picture {
struct PicList;
struct PicStruct;
}  // namespace tamblin::picture

namespace tamblin::animation {

// Why LoadAnimation gave 0.
enum class LoadFailure {
  None,
  Files,     // a picture or sheet description was refused, or cutting failed: the run ends
  Settings,  // a [Frames] value does not suit this sheet, or the background is too large for
             // the window: the dialog is to show again
  Stopped,   // told to stop before it was done (a reload that a newer save supersedes)
};

// Where LoadAnimationFor puts what it makes and what it goes by besides the play state.
struct LoadContext {
  picture::PicList* pictures;  // the list the pictures join
  std::int32_t orientation;    // the row order of the frames and the background
  // Checked between the steps: once set, the load ends with LoadFailure::Stopped. May be null.
  const std::atomic<bool>* stop = nullptr;
};

// Loads the frame sheet `anim_file` of `state`, moves its key colour to index 0, maps it
// to the halftone palette under colour policy 2, cuts the frames (packed in pack mode) by
// the [Frames] layout, finds the tag the settings name, resolves a negative last frame, and
// loads the background, whose stride and height then fix the area size. An Animation named
// "*.json" is a sheet description: its picture is loaded and cut as it says, with its frames'
// durations and its tags. A background whose size the window cannot hold is refused as
// ValidateBackgroundSize says; then FitAreaToFrames gives a picture played from the command
// line its area and start position. The pictures it made are the state's `anim_pic` and
// `background_pic`, on the program-wide picture list. A failure has shown the failing step's
// message, and gives its reason in `failure` when asked. Keeps the values it started from in the
// state's `load_basis` first.
std::int32_t LoadAnimation(settings::PlayState& state, LoadFailure* failure = nullptr);

// LoadAnimation with the pictures going to the context's list, and without keeping
// `load_basis`: it touches nothing program-wide, so a reload loads with it on a thread
// of its own. The messages go to the sink of the calling thread.
std::int32_t LoadAnimationFor(settings::PlayState& state, const LoadContext& context,
                              LoadFailure* failure = nullptr);

// Moves the key colour of a one-frame picture (rows top-down), the index of its bottom-right
// pixel, to index 0: the key and 0 trade places in every pixel and in the colour table, so the
// picture looks the same. The key before the swap goes to the state's `transparent_index`.
void SwapTransparentIndex(settings::PlayState& state, picture::PicStruct* pic);

}  // namespace tamblin::animation
