#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "display/anim_area.h"
#include "picture/pic_struct.h"
#include "settings/play_state.h"

namespace tamblin::reload {

// The files the animation `state` loads or plays is made from: the frame sheet, the picture a
// sheet description names (as the last load found it; none when the description could not be
// read), and the background.
std::vector<std::string> AnimationFiles(const settings::PlayState& state);

// What a reload did, for the status line and the title.
struct ReloadOutcome {
  bool reloaded = false;
  // Failure: why, in the words the message boxes would have used. Success: the corrections
  // the new sheet needed (a frame range beyond its frames, a tag it no longer has), empty when
  // none.
  std::string text;
};

// What a reload loads from, taken on the UI thread when the load starts: the running play state
// with the values Start began with (its `load_basis`) and without the settings' tag (the tag that
// plays is kept by its name when the new animation takes over), and the row order. The load
// reads nothing else of the program.
struct ReloadRequest {
  settings::PlayState state;
  std::int32_t orientation;
};

ReloadRequest ReloadRequestNow(const settings::PlayState& running);

// A reload's new animation, made apart from the one that plays: the play-state values loading
// and preparing found, the surfaces (filled, no window) and the pictures. It owns them until
// TakeOver hands them to the program's records; whatever it still holds goes with it. Neither
// copied nor moved, since its pictures point at its list.
struct LoadedAnimation {
  LoadedAnimation() = default;
  ~LoadedAnimation();
  LoadedAnimation(const LoadedAnimation&) = delete;
  LoadedAnimation& operator=(const LoadedAnimation&) = delete;

  bool made = false;
  // Failure: why, as one line. Success: what the collected messages said; empty when nothing.
  std::string text;
  // The files it was made from, as AnimationFiles(state) gives them.
  std::vector<std::string> files;
  settings::PlayState state{};
  display::AnimArea area{};
  picture::PicList pictures;
};

// Loads and cuts the animation's files again, exactly as at Start, and prepares new surfaces,
// with every message box collected as text. It touches nothing program-wide (the picture list,
// the play state, the surfaces, the installed message sink), so it runs on a thread of its own
// while the animation plays on. Null when `stop` was set before it was done.
std::unique_ptr<LoadedAnimation> LoadForReload(const ReloadRequest& request,
                                               const std::atomic<bool>* stop = nullptr);

// On the UI thread, between two ticks: a load that succeeded takes over from the animation that
// plays in `state` and `area`. The running values stay: the frame number (clamped into the new
// range), the position, the play mode, the tick time, the steps, the zoom and the tag that plays
// (by its name, in its new range and, when the file changed it, its new direction; a tag that is
// gone leaves all frames playing, which the outcome says). The area window stays, resized when the
// area's size changed; the new area is complete (the background in both surfaces, the sprite drawn
// again where it was, in the new picture of the frame that was shown) before it is presented, and
// it is presented whole. A load that failed changes nothing. No message box is shown either way.
ReloadOutcome TakeOver(LoadedAnimation& loaded, settings::PlayState& state,
                       display::AnimArea& area);

}  // namespace tamblin::reload
