#include "app/qt/reload_watcher.h"

#include <QDir>
#include <QFileInfo>

#include "app/qt/playback_window.h"
#include "app/run_cycle.h"
#include "app/window_title.h"
#include "playback/clock.h"

namespace tamblin::app {

ReloadWatcher::ReloadWatcher(PlaybackWindow* window) : QObject(window), window_(window) {
  QStringList folders;
  for (const std::string& file : live_.files()) {
    const QString folder = QFileInfo(QString::fromStdString(file)).absolutePath();
    if (!folders.contains(folder)) folders.append(folder);
  }
  // Folders that are gone cannot be watched; their files then are not either.
  if (!folders.isEmpty()) watcher_.addPaths(folders);
  WatchFiles();
  connect(&watcher_, &QFileSystemWatcher::fileChanged, this, &ReloadWatcher::OnFileChanged);
  connect(&watcher_, &QFileSystemWatcher::directoryChanged, this,
          &ReloadWatcher::OnFolderChanged);
  wake_.setSingleShot(true);
  wake_.setTimerType(Qt::PreciseTimer);
}

void ReloadWatcher::WatchFiles() {
  const QStringList watched = watcher_.files();
  for (const std::string& file : live_.files()) {
    const QString path = QFileInfo(QString::fromStdString(file)).absoluteFilePath();
    if (!watched.contains(path) && QFileInfo::exists(path)) watcher_.addPath(path);
  }
}

void ReloadWatcher::OnFileChanged() {
  live_.FileChanged(playback::CurrentClock().NowMs());
  WatchFiles();
  WakeWhenDue();
}

void ReloadWatcher::OnFolderChanged() {
  live_.FolderChanged(playback::CurrentClock().NowMs());
  WatchFiles();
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
  }
  window_->setWindowTitle(QString::fromStdString(PlaybackTitle("", live_.error())));
  // A change during the reload waits its own settle time.
  WakeWhenDue();
}

}  // namespace tamblin::app
