#include "app/qt/reload_watcher.h"

#include <poll.h>

#include <algorithm>

#include "app/qt/playback_window.h"
#include "app/run_cycle.h"
#include "playback/clock.h"

namespace tamblin::app {

ReloadWatcher::ReloadWatcher(PlaybackWindow* window)
    : QObject(window),
      window_(window),
      // Runs on the loading thread; the UI thread takes the new animation over.
      live_([this] { loaded_.Wake(); }),
      changes_notifier_(system_.fd(), QSocketNotifier::Read),
      loaded_notifier_(loaded_.fd(), QSocketNotifier::Read) {
  if (!watcher_.Watch(live_.files())) window_->ShowReload(WatchProblem(), "");
  changes_notifier_.setEnabled(system_.fd() >= 0);
  loaded_notifier_.setEnabled(loaded_.fd() >= 0);
  connect(&changes_notifier_, &QSocketNotifier::activated, this, [this] {
    ReadChanges();
    WakeWhenDue();
  });
  // Only wakes the loop, which then runs the reload between two ticks.
  connect(&loaded_notifier_, &QSocketNotifier::activated, this, [this] { loaded_.Clear(); });
  wake_.setSingleShot(true);
  wake_.setTimerType(Qt::PreciseTimer);
}

std::string ReloadWatcher::WatchProblem() const {
  return watcher_.error().empty() ? std::string() : "not watching: " + watcher_.error();
}

void ReloadWatcher::ReadChanges() {
  const std::uint32_t now = playback::CurrentClock().NowMs();
  for (const playback::FileChange& change : watcher_.ReadChanges()) live_.Changed(change, now);
}

void ReloadWatcher::WakeWhenDue() {
  const auto wait = live_.MsUntilDue(playback::CurrentClock().NowMs());
  if (wait) wake_.start(static_cast<int>(*wait));
}

bool ReloadWatcher::WaitForWork(std::uint32_t ms) {
  const auto due = live_.MsUntilDue(playback::CurrentClock().NowMs());
  if (due == 0u) return true;
  const std::uint32_t wait = due ? std::min(ms, *due) : ms;
  pollfd waiting[2] = {{system_.fd(), POLLIN, 0}, {loaded_.fd(), POLLIN, 0}};
  const int ready = poll(waiting, 2, static_cast<int>(wait));
  return ready > 0 || (due && *due <= ms);
}

void ReloadWatcher::DoWork() {
  // Cleared before the result is looked at, so that a load ending meanwhile wakes again.
  loaded_.Clear();
  ReadChanges();
  RunDueReload();
}

void ReloadWatcher::RunDueReload() {
  if (window_->closed()) return;
  if (!live_.ReloadIfDue(playback::CurrentClock().NowMs())) {
    WakeWhenDue();
    return;
  }
  if (live_.last_reloaded()) {
    const ClientSize client = PlaybackClientSize();
    window_->SetClientSize(client.width, client.height);
    watcher_.Watch(live_.files());
  }
  const std::string problem = WatchProblem();
  window_->ShowReload(problem.empty() ? live_.result() : live_.result() + "; " + problem,
                      live_.error());
  // A change during the reload waits its own settle time.
  WakeWhenDue();
}

}  // namespace tamblin::app
