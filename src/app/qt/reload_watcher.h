#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdint>
#include <string>

#include "common/installed.h"
#include "engine/between_steps.h"
#include "reload/file_watcher.h"
#include "reload/linux/inotify_watch_system.h"
#include "reload/linux/wake_fd.h"
#include "reload/live_reload.h"

namespace tamblin::app {

class PlaybackWindow;

// Reload on save for one playback window: watches the animation's files through the folders
// that hold them; the animation is loaded again on a thread of its own and takes over on the UI
// thread between two steps, the moment the save is complete and the load done: also during a
// tick's wait, which it breaks for that (as the installed BetweenSteps) and which then goes on.
// While the loop waits for events, the watches' descriptor and the load's end wake it. A new
// area size resizes the window; a failure's reason goes after the caption in the title.
// Destroying the watcher stops a load that still runs.
class ReloadWatcher : public QObject, public engine::BetweenSteps {
 public:
  // Watches the files of the animation that plays now; a child of `window`.
  explicit ReloadWatcher(PlaybackWindow* window);

  // Runs the reload that has come due, if any; the message loop calls it between ticks.
  void RunDueReload();

  // The tick's wait: until a file changes, the load is done, a file still written settles or
  // `ms` have passed.
  bool WaitForWork(std::uint32_t ms) override;
  void DoWork() override;

  const reload::LiveReload& live() const { return live_; }

 private:
  // Tells the reload of what the watcher has seen.
  void ReadChanges();
  // Why a file is not watched, for the status strip; empty when all are.
  std::string WatchProblem() const;
  // Wakes the loop, also while it waits for events, when the next reload comes due.
  void WakeWhenDue();

  PlaybackWindow* window_;
  reload::InotifyWatchSystem system_;
  reload::FileWatcher watcher_{system_};
  reload::WakeFd loaded_;  // before live_: its loading thread wakes it until it has stopped
  reload::LiveReload live_;
  QSocketNotifier changes_notifier_{QSocketNotifier::Read};
  QSocketNotifier loaded_notifier_{QSocketNotifier::Read};
  QTimer wake_;
  common::ScopedInstall<engine::BetweenSteps> installed_{this};
};

}  // namespace tamblin::app
