/*
 * Builds a playback window around a caller's play state and area and returns it wrapped so that
 * Run drives the message loop until the window closes. Make points the area factory and input
 * state at the new window before the animation is prepared, and shows the window last.
 */
#include "app/qt/qt_playback.h"

#include <QApplication>

#include "animation/prepare_animation.h"
#include "app/qt/message_loop.h"
#include "app/qt/playback_key_filter.h"
#include "app/qt/playback_window.h"
#include "app/qt/reload_watcher.h"
#include "settings/play_state.h"

namespace tamblin::app {

namespace {

class QtPlayback : public Playback {
 public:
  QtPlayback(std::unique_ptr<PlaybackWindow> window, ReloadWatcher* reload)
      : window_(std::move(window)), reload_(reload) {}

  void Run() override { RunMessageLoop(*window_, reload_); }

 private:
  std::unique_ptr<PlaybackWindow> window_;
  ReloadWatcher* reload_;  // a child of the window
};

}  // namespace

std::unique_ptr<Playback> QtPlaybackMaker::Make(settings::PlayState& state, display::AnimArea& area,
                                                std::int32_t client_width,
                                                std::int32_t client_height) {
  // Widgets need a QApplication; on null LoadAndPlay reports the error and releases the pictures.
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return nullptr;
  auto window = std::make_unique<PlaybackWindow>(state, area, client_width, client_height);
  window->installEventFilter(new PlaybackKeyFilter(window.get()));
  factory_.SetParent(window.get(), state, area);
  input_.SetMainWindow(window.get());
  current_ = window.get();
  // The area and its surfaces belong to the window from its creation on.
  animation::PrepareAnimation(state, area);
  // The tag the settings name plays from the start.
  window->ShowTitle();
  // Needs the prepared area, since the zoom is fitted only once the area has a window; the frame
  // still counts as zero before show.
  window->FollowPlayState();
  window->RefreshStatus();
  auto* reload = new ReloadWatcher(window.get());
  window->show();
  window->activateWindow();
  return std::make_unique<QtPlayback>(std::move(window), reload);
}

std::int32_t QtPlaybackMaker::LargestZoom(const settings::PlayState& state) const {
  // A hidden strip takes no height: a 100-pixel-high area at zoom 2 then needs 200 device pixels.
  const int strip = state.status_shown != 0 ? PlaybackWindow::StripHeight() : 0;
  return LargestZoomOnScreen(QGuiApplication::primaryScreen(), state.area_width, state.area_height,
                             strip, QSize(0, 0));
}

// The QPointer turns null when the window is destroyed, not when it is closed.
PlaybackWindow* QtPlaybackMaker::current_window() const { return current_.data(); }

}  // namespace tamblin::app
