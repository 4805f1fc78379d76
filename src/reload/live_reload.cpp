#include "reload/live_reload.h"

#include <algorithm>
#include <utility>

namespace tamblin::reload {

LiveReload::LiveReload(settings::PlayState& state, display::AnimArea& area,
                       std::function<void()> on_loaded, Loader loader)
    : state_(state),
      area_(area),
      files_(AnimationFiles(state)),
      loader_(std::move(loader)),
      worker_(std::move(on_loaded)) {}

std::unique_ptr<LoadedAnimation> LiveReload::DefaultLoader(const ReloadRequest& request,
                                                           const std::atomic<bool>& stop) {
  return LoadForReload(request, &stop);
}

void LiveReload::Changed(const FileChange& change, std::uint32_t now_ms) {
  settle_.NoteChange(change.file, now_ms, change.finished);
  load_wanted_ = true;
}

std::optional<std::uint32_t> LiveReload::MsUntilDue(std::uint32_t now_ms) const {
  const std::optional<std::uint32_t> wait = settle_.MsUntilDue(now_ms);
  if (wait == 0u && !load_wanted_ && worker_.Busy()) return std::nullopt;
  return wait;
}

bool LiveReload::ReloadIfDue(std::uint32_t now_ms) {
  // A file still written would load half of it, and a load that has begun a long step (a large
  // sheet description) stops only when the step is done: the load waits for the complete save.
  if (!settle_.Due(now_ms)) return false;
  if (load_wanted_) {
    // Every change of the same save starts it again.
    load_wanted_ = false;
    worker_.Submit([request = ReloadRequestNow(state_), loader = loader_](
                       const std::atomic<bool>& stop) { return loader(request, stop); });
  }
  // Asked before the result, so that a load ending in between is not taken for none.
  const bool busy = worker_.Busy();
  const std::unique_ptr<LoadedAnimation> loaded = worker_.TakeResult();
  if (loaded == nullptr) {
    // A loader that gave nothing leaves nothing to wait for.
    if (!busy) settle_.Clear();
    return false;
  }
  settle_.Clear();
  const ReloadOutcome outcome = TakeOver(*loaded, state_, area_);
  last_reloaded_ = outcome.reloaded;
  if (outcome.reloaded) {
    // The new animation may be made from other files (a description naming another picture).
    files_ = loaded->files;
    result_ = outcome.text.empty() ? "reloaded" : "reloaded: " + outcome.text;
    error_.clear();
  } else {
    // The last good animation plays on from its files, and the save that mends it may be of a
    // file only the new one names (a picture a description names before it is there).
    for (const std::string& file : loaded->files) {
      if (std::find(files_.begin(), files_.end(), file) == files_.end()) files_.push_back(file);
    }
    result_ = "reload failed: " + outcome.text;
    error_ = outcome.text;
  }
  return true;
}

}  // namespace tamblin::reload
