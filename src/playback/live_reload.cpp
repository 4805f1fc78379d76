#include "playback/live_reload.h"

#include "playback/reload_animation.h"

namespace tamblin::playback {

LiveReload::LiveReload() : stamps_(AnimationFiles()) {}

void LiveReload::FileChanged(std::uint32_t now_ms) {
  stamps_.Refresh();
  settle_.NoteChange(now_ms);
}

void LiveReload::FolderChanged(std::uint32_t now_ms) {
  // Other files come and go beside ours (an editor's backups, an export's output).
  if (stamps_.Refresh()) settle_.NoteChange(now_ms);
}

std::optional<std::uint32_t> LiveReload::MsUntilDue(std::uint32_t now_ms) const {
  return settle_.MsUntilDue(now_ms);
}

bool LiveReload::ReloadIfDue(std::uint32_t now_ms) {
  if (!settle_.Due(now_ms)) return false;
  settle_.Clear();
  const ReloadOutcome outcome = ReloadAnimation();
  last_reloaded_ = outcome.reloaded;
  if (outcome.reloaded) {
    // The new animation may be made from other files (a description naming another picture).
    stamps_ = FileStamps(AnimationFiles());
    result_ = outcome.text.empty() ? "reloaded" : "reloaded: " + outcome.text;
    error_.clear();
  } else {
    result_ = "reload failed: " + outcome.text;
    error_ = outcome.text;
  }
  return true;
}

}  // namespace tamblin::playback
