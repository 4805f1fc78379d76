#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "reload/file_watcher.h"
#include "reload/reload_animation.h"
#include "reload/reload_worker.h"
#include "reload/settle_rule.h"

namespace tamblin::reload {

// Reload on save: told of every change to the animation's files, it loads the animation again on
// a thread of its own once the save is complete (at once for a rename into place or a close
// after writing, after the settle time for a file written and left open), while the old one
// plays on, and when the load is done lets the new animation take over between two steps,
// keeping the last good one when the load failed. A change while a load runs starts a new one
// once complete, which supersedes it. Times are milliseconds of the playback clock.
class LiveReload {
 public:
  using Loader = std::function<std::unique_ptr<LoadedAnimation>(const ReloadRequest& request,
                                                                const std::atomic<bool>& stop)>;

  // Watches the files of the animation that plays in `state` and `area` now, and lets reloads
  // take over there. `on_loaded` runs on the loading thread when a load is done (the platform
  // wakes its UI thread with it); `loader` loads (tests hold it at a gate).
  LiveReload(settings::PlayState& state, display::AnimArea& area,
             std::function<void()> on_loaded = {}, Loader loader = DefaultLoader);

  // The files to watch: those of the animation that plays, and those a failed reload was to be
  // made from.
  const std::vector<std::string>& files() const { return files_; }

  // A change the watcher saw to one of the files.
  void Changed(const FileChange& change, std::uint32_t now_ms);

  // Milliseconds until the save is complete (0 when it is); none while nothing waits, and none
  // once it is complete while its load runs (the load's end is told through `on_loaded`).
  std::optional<std::uint32_t> MsUntilDue(std::uint32_t now_ms) const;
  // Between two steps, on the UI thread: once the save is complete, starts its load, and lets
  // the new animation take over when the load is done. True when a reload ended, successful or
  // not; never waits for the load.
  bool ReloadIfDue(std::uint32_t now_ms);

  // The last reload's result for the status line: empty before the first, "reloaded" (with
  // any correction the new sheet needed) or "reload failed: " and the reason.
  const std::string& result() const { return result_; }
  // The reason the last reload failed; empty when it succeeded or none ran.
  const std::string& error() const { return error_; }
  // Whether the last reload that ran succeeded.
  bool last_reloaded() const { return last_reloaded_; }

  static std::unique_ptr<LoadedAnimation> DefaultLoader(const ReloadRequest& request,
                                                        const std::atomic<bool>& stop);

 private:
  settings::PlayState& state_;
  display::AnimArea& area_;
  std::vector<std::string> files_;
  SettleRule settle_;
  Loader loader_;
  bool load_wanted_ = false;  // a change came since the last load began
  std::string result_;
  std::string error_;
  bool last_reloaded_ = false;
  // Last: destroyed first, so that its thread has stopped before anything it may use goes.
  ReloadWorker worker_;
};

}  // namespace tamblin::reload
