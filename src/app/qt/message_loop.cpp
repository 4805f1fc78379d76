#include "app/qt/message_loop.h"

#include <QCoreApplication>
#include <QEventLoop>

#include "app/qt/playback_window.h"
#include "app/qt/reload_watcher.h"
#include "engine/tick.h"

namespace tamblin::app {

void RunMessageLoop(PlaybackWindow& window, ReloadWatcher* reload) {
  while (!window.closed()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (window.closed()) break;
    // Between two ticks, never inside one or inside a message box's own loop.
    if (reload != nullptr) reload->RunDueReload();
    window.FollowPlayState();
    if (engine::Tick(window.state(), window.area()) != 0) {
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
  }
}

}  // namespace tamblin::app
