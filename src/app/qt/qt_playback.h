#pragma once

#include <cstdint>
#include <memory>

#include "app/run_cycle.h"
#include "common/installed.h"
#include "display/qt/qt_area_window.h"
#include "engine/qt/qt_input_state.h"

namespace tamblin::app {

class PlaybackWindow;

// Makes the real playback windows for the cycle. While it lives, the engine's area windows are
// children of the current playback window and the tick reads the mouse and that window's state.
class QtPlaybackMaker {
 public:
  QtPlaybackMaker() = default;
  QtPlaybackMaker(const QtPlaybackMaker&) = delete;
  QtPlaybackMaker& operator=(const QtPlaybackMaker&) = delete;

  // The window showing `state` in `area`, with the area prepared (PrepareAnimation runs while it
  // is made) and shown; null without a QApplication. Both records outlive the window.
  std::unique_ptr<Playback> Make(settings::PlayState& state, display::AnimArea& area,
                                 std::int32_t client_width, std::int32_t client_height);

  // The largest zoom at which a playback window for the state's area fits the screen it opens
  // on, with the status strip when the state shows it.
  std::int32_t LargestZoom(const settings::PlayState& state) const;

  // The window of the playback that is open, or null.
  PlaybackWindow* current_window() const;

 private:
  display::QtAreaWindowFactory factory_;
  engine::QtInputState input_;
  common::ScopedInstall<display::AreaWindowFactory> installed_factory_{&factory_};
  common::ScopedInstall<engine::InputState> installed_input_{&input_};
  QPointer<PlaybackWindow> current_;
};

}  // namespace tamblin::app
