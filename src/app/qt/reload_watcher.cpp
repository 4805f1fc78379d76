#include "app/qt/reload_watcher.h"

#include <poll.h>

#include <algorithm>
#include <limits>

#include "app/qt/playback_window.h"
#include "app/run_cycle.h"
#include "clocks/current_clock.h"

namespace tamblin::app {

namespace {
constexpr std::uint32_t kLongestPollMs = std::numeric_limits<std::int32_t>::max();
}  // namespace

ReloadWatcher::ReloadWatcher(PlaybackWindow* window)
    : QObject(window),
      window_(window),
      // Runs on the loading thread; the UI thread takes the new animation over.
      live_(window->state(), window->area(), [this] { loaded_.Wake(); }) {
  if (!watcher_.Watch(live_.files())) window_->ShowReload(WatchProblem(), "");
  // Without a descriptor there is nothing to wait on (the kernel gave none; the status strip
  // says that nothing is watched).
  if (system_.fd() >= 0) {
    changes_notifier_.setSocket(system_.fd());
    changes_notifier_.setEnabled(true);
  }
  if (loaded_.fd() >= 0) {
    loaded_notifier_.setSocket(loaded_.fd());
    loaded_notifier_.setEnabled(true);
  }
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
  const std::uint32_t now = clocks::CurrentClock().NowMs();
  for (const reload::FileChange& change : watcher_.ReadChanges()) live_.Changed(change, now);
}

void ReloadWatcher::WakeWhenDue() {
  const auto wait = live_.MsUntilDue(clocks::CurrentClock().NowMs());
  if (wait) wake_.start(static_cast<int>(*wait));
}

bool ReloadWatcher::WaitForWork(std::uint32_t ms) {
  const auto due = live_.MsUntilDue(clocks::CurrentClock().NowMs());
  if (due == 0u) return true;
  // poll takes a signed time-out, in which a negative one waits for ever.
  const std::uint32_t wait = std::min({ms, due.value_or(ms), kLongestPollMs});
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
  if (!live_.ReloadIfDue(clocks::CurrentClock().NowMs())) {
    WakeWhenDue();
    return;
  }
  if (live_.last_reloaded()) {
    const ClientSize client = PlaybackClientSize(window_->state());
    window_->SetClientSize(client.width, client.height);
  }
  if (live_.files() != watcher_.files()) watcher_.Watch(live_.files());
  const std::string problem = WatchProblem();
  window_->ShowReload(problem.empty() ? live_.result() : live_.result() + "; " + problem,
                      live_.error());
  // A save during the reload comes due by its own rule.
  WakeWhenDue();
}

}  // namespace tamblin::app
