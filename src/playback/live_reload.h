#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "playback/file_stamps.h"
#include "playback/settle_rule.h"

namespace tamblin::playback {

// Reload on save: told by the platform's file watcher when the animation's files or their
// folders change, it waits until the changes have settled and then reloads the animation,
// keeping the last good one when that fails. Times are milliseconds of the playback clock.
class LiveReload {
 public:
  // Watches the files of the animation that plays now.
  LiveReload();

  // The files to watch, and whose folders to watch.
  const std::vector<std::string>& files() const { return stamps_.paths(); }

  // A watched file itself was reported changed (written, replaced or removed).
  void FileChanged(std::uint32_t now_ms);
  // Something in a watched folder changed; counts only when one of the files looks different.
  void FolderChanged(std::uint32_t now_ms);

  // Milliseconds until a reload is due; none while nothing waits.
  std::optional<std::uint32_t> MsUntilDue(std::uint32_t now_ms) const;
  // Reloads when a change has settled. True when a reload ran, successful or not.
  bool ReloadIfDue(std::uint32_t now_ms);

  // The last reload's result for the status line: empty before the first, "reloaded" (with
  // any correction the new sheet needed) or "reload failed: " and the reason.
  const std::string& result() const { return result_; }
  // The reason the last reload failed; empty when it succeeded or none ran.
  const std::string& error() const { return error_; }
  // Whether the last reload that ran succeeded.
  bool last_reloaded() const { return last_reloaded_; }

 private:
  FileStamps stamps_;
  SettleRule settle_;
  std::string result_;
  std::string error_;
  bool last_reloaded_ = false;
};

}  // namespace tamblin::playback
