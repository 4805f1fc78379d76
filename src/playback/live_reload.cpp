#include "playback/live_reload.h"

#include <utility>

namespace tamblin::playback {

LiveReload::LiveReload(std::function<void()> on_loaded, Loader loader)
    : stamps_(AnimationFiles()), loader_(std::move(loader)), worker_(std::move(on_loaded)) {}

std::unique_ptr<LoadedAnimation> LiveReload::DefaultLoader(const ReloadRequest& request,
                                                           const std::atomic<bool>& stop) {
  return LoadForReload(request, &stop);
}

void LiveReload::NoteChange(std::uint32_t now_ms) {
  settle_.NoteChange(now_ms);
  load_wanted_ = true;
}

void LiveReload::FileChanged(std::uint32_t now_ms) {
  stamps_.Refresh();
  NoteChange(now_ms);
}

void LiveReload::FolderChanged(std::uint32_t now_ms) {
  // Other files come and go beside ours (an editor's backups, an export's output).
  if (stamps_.Refresh()) NoteChange(now_ms);
}

std::optional<std::uint32_t> LiveReload::MsUntilDue(std::uint32_t now_ms) const {
  const std::optional<std::uint32_t> wait = settle_.MsUntilDue(now_ms);
  if (wait == 0u && !load_wanted_ && worker_.Busy()) return std::nullopt;
  return wait;
}

bool LiveReload::ReloadIfDue(std::uint32_t now_ms) {
  if (load_wanted_) {
    // The load starts at once, before the change has settled, so that it is mostly done when
    // it has; every change of the same save starts it again.
    load_wanted_ = false;
    worker_.Submit([request = ReloadRequestNow(), loader = loader_](const std::atomic<bool>& stop) {
      return loader(request, stop);
    });
  }
  if (!settle_.Due(now_ms)) return false;
  const std::unique_ptr<LoadedAnimation> loaded = worker_.TakeResult();
  if (loaded == nullptr) return false;
  settle_.Clear();
  const ReloadOutcome outcome = TakeOver(*loaded);
  last_reloaded_ = outcome.reloaded;
  if (outcome.reloaded) {
    // The new animation may be made from other files (a description naming another picture).
    stamps_ = FileStamps(loaded->files);
    result_ = outcome.text.empty() ? "reloaded" : "reloaded: " + outcome.text;
    error_.clear();
  } else {
    result_ = "reload failed: " + outcome.text;
    error_ = outcome.text;
  }
  return true;
}

}  // namespace tamblin::playback
