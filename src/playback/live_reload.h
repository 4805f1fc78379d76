#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "playback/file_stamps.h"
#include "playback/reload_animation.h"
#include "playback/reload_worker.h"
#include "playback/settle_rule.h"

namespace tamblin::playback {

// Reload on save: told by the platform's file watcher when the animation's files or their
// folders change, it loads the animation again on a thread of its own while the old one plays
// on, and once the changes have settled and the load is done lets the new animation take over
// between two ticks, keeping the last good one when the load failed. A change while a load
// runs starts a new one, which supersedes it. Times are milliseconds of the playback clock.
class LiveReload {
 public:
  using Loader = std::function<std::unique_ptr<LoadedAnimation>(const ReloadRequest& request,
                                                                const std::atomic<bool>& stop)>;

  // Watches the files of the animation that plays now. `on_loaded` runs on the loading thread
  // when a load is done (the platform wakes its UI thread with it); `loader` loads (tests hold
  // it at a gate).
  explicit LiveReload(std::function<void()> on_loaded = {}, Loader loader = DefaultLoader);

  // The files to watch, and whose folders to watch.
  const std::vector<std::string>& files() const { return stamps_.paths(); }

  // A watched file itself was reported changed (written, replaced or removed).
  void FileChanged(std::uint32_t now_ms);
  // Something in a watched folder changed; counts only when one of the files looks different.
  void FolderChanged(std::uint32_t now_ms);

  // Milliseconds until the change settles; none while nothing waits, and none once it has
  // settled while its load still runs (the load's end is told through `on_loaded`).
  std::optional<std::uint32_t> MsUntilDue(std::uint32_t now_ms) const;
  // Between two ticks, on the UI thread: starts the load a change asks for, and lets the new
  // animation take over once the change has settled and its load is done. True when a reload
  // ended, successful or not; never waits for the load.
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
  void NoteChange(std::uint32_t now_ms);

  FileStamps stamps_;
  SettleRule settle_;
  Loader loader_;
  bool load_wanted_ = false;  // a change came since the last load began
  std::string result_;
  std::string error_;
  bool last_reloaded_ = false;
  // Last: destroyed first, so that its thread has stopped before anything it may use goes.
  ReloadWorker worker_;
};

}  // namespace tamblin::playback
