#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

#include "playback/live_reload.h"

namespace tamblin::app {

class PlaybackWindow;

// Reload on save for one playback window: watches the animation's files, and their folders
// (a watch on a file alone ends when an editor renames a new file over it); the animation is
// loaded again on a thread of its own and, once the changes have settled, takes over from the
// message loop, between two ticks. A new area size resizes the window; a failure's reason goes
// after the caption in the title. Destroying the watcher stops a load that still runs.
class ReloadWatcher : public QObject {
 public:
  // Watches the files of the animation that plays now; a child of `window`.
  explicit ReloadWatcher(PlaybackWindow* window);

  // Runs the reload that has come due, if any; the message loop calls it between ticks.
  void RunDueReload();

  const playback::LiveReload& live() const { return live_; }

 private:
  void OnFileChanged();
  void OnFolderChanged();
  // Watches the animation's files and folders that are not watched yet: the first time, a
  // file back after a rename took its watch, the files of a reloaded animation.
  void Watch();
  // Wakes the loop, also while it waits for events, when the next reload comes due.
  void WakeWhenDue();

  PlaybackWindow* window_;
  playback::LiveReload live_;
  QFileSystemWatcher watcher_;
  QTimer wake_;
};

}  // namespace tamblin::app
