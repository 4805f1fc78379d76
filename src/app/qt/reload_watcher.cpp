#include "app/qt/reload_watcher.h"

#include <QFileInfo>

#include "app/qt/playback_window.h"
#include "app/run_cycle.h"
#include "playback/clock.h"

namespace tamblin::app {

ReloadWatcher::ReloadWatcher(PlaybackWindow* window)
    : QObject(window),
      window_(window),
      // Runs on the loading thread: an event posted to the watcher only wakes the message loop,
      // which takes the new animation over between two ticks.
      live_([this] { QMetaObject::invokeMethod(this, [] {}, Qt::QueuedConnection); }) {
  Watch();
  connect(&watcher_, &QFileSystemWatcher::fileChanged, this, &ReloadWatcher::OnFileChanged);
  connect(&watcher_, &QFileSystemWatcher::directoryChanged, this,
          &ReloadWatcher::OnFolderChanged);
  wake_.setSingleShot(true);
  wake_.setTimerType(Qt::PreciseTimer);
}

void ReloadWatcher::Watch() {
  QStringList folders = watcher_.directories();
  QStringList files = watcher_.files();
  for (const std::string& file : live_.files()) {
    const QFileInfo info(QString::fromStdString(file));
    // A folder that is gone cannot be watched, nor can a file that is not there (yet).
    const QString folder = info.absolutePath();
    if (!folders.contains(folder) && QFileInfo(folder).isDir() && watcher_.addPath(folder)) {
      folders.append(folder);
    }
    const QString path = info.absoluteFilePath();
    if (!files.contains(path) && info.exists() && watcher_.addPath(path)) files.append(path);
  }
}

void ReloadWatcher::OnFileChanged() {
  live_.FileChanged(playback::CurrentClock().NowMs());
  Watch();
  WakeWhenDue();
}

void ReloadWatcher::OnFolderChanged() {
  live_.FolderChanged(playback::CurrentClock().NowMs());
  Watch();
  WakeWhenDue();
}

void ReloadWatcher::WakeWhenDue() {
  const auto wait = live_.MsUntilDue(playback::CurrentClock().NowMs());
  if (wait) wake_.start(static_cast<int>(*wait));
}

void ReloadWatcher::RunDueReload() {
  if (window_->closed()) return;
  if (!live_.ReloadIfDue(playback::CurrentClock().NowMs())) return;
  if (live_.last_reloaded()) {
    const ClientSize client = PlaybackClientSize();
    window_->SetClientSize(client.width, client.height);
    Watch();
  }
  window_->ShowReload(live_.result(), live_.error());
  // A change during the reload waits its own settle time.
  WakeWhenDue();
}

}  // namespace tamblin::app
