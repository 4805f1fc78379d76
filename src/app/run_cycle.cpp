#include "app/run_cycle.h"

#include <algorithm>
#include <cstring>
#include <fstream>

#include "common/message_box.h"
#include "common/wrapping.h"
#include "dialog/settings_dialog.h"
#include "picture/pic_struct.h"
#include "playback/load_animation.h"
#include "playback/orientation.h"
#include "playback/zoom.h"
#include "settings/play_state.h"
#include "settings/settings.h"
#include "settings/settings_file.h"
#include "settings/settings_path.h"
#include "settings/validate_settings.h"

namespace tamblin::app {

namespace {

// The program ends here; what loading left behind is released first.
void ReleaseAfterFailure() { picture::PicListClose(); }

enum class PlayEnd {
  Closed,   // the user closed the window
  Refused,  // a [Frames] value the sheet cannot use, refused like any other setting
  Failed,   // loading failed or no window could be made
};

// Loads what the play state names and plays it until the window is closed. What was loaded is
// released again unless it plays.
PlayEnd LoadAndPlay(const CycleHooks& hooks) {
  picture::PicListReset();
  playback::LoadFailure failure = playback::LoadFailure::None;
  if (playback::LoadAnimation(&failure) == 0) {
    ReleaseAfterFailure();
    return failure == playback::LoadFailure::Settings ? PlayEnd::Refused : PlayEnd::Failed;
  }

  settings::PlayState& state = settings::play_state;
  const std::int32_t fitting = hooks.largest_zoom != nullptr
                                   ? hooks.largest_zoom(state.area_width, state.area_height)
                                   : settings::kMaxZoom;
  state.zoom = playback::LimitZoom(
      state.zoom,
      std::min(fitting, playback::LargestZoomForArea(state.area_width, state.area_height)),
      state.doubled != 0);
  const ClientSize client = PlaybackClientSize();
  std::unique_ptr<Playback> window;
  if (hooks.make_window != nullptr) window = hooks.make_window(client.width, client.height);
  if (window == nullptr) {
    common::ErrorBox("Can not open window.");
    ReleaseAfterFailure();
    return PlayEnd::Failed;
  }
  window->Run();
  return PlayEnd::Closed;
}

}  // namespace

ClientSize PlaybackClientSize() {
  const settings::PlayState& state = settings::play_state;
  return {common::WrapMul(state.area_width, state.zoom),
          common::WrapMul(state.area_height, state.zoom)};
}

bool RunDialogForCommandLine(const std::string& command_line) {
  if (command_line.empty()) return dialog::RunSettingsDialog(nullptr) != 0;
  return dialog::RunSettingsDialogWithFile(command_line) != 0;
}

std::function<bool(const std::string&)> DialogForStart(const StartRequest& request) {
  if (!request.picture) return RunDialogForCommandLine;
  // The picture goes into the first dialog only; the later ones read the default file, which
  // the first one wrote.
  return [picture = request.file, first = true](const std::string&) mutable {
    if (!first) return dialog::RunSettingsDialog(nullptr) != 0;
    first = false;
    return dialog::RunSettingsDialogWithAnimation(picture) != 0;
  };
}

int RunCycle(const std::string& command_line, const CycleHooks& hooks) {
  for (;;) {
    playback::QueryOrientation();
    playback::ResetSystemPalette();
    if (hooks.run_dialog == nullptr || !hooks.run_dialog(command_line)) return kExitDialogLeft;
    // Refused settings bring the dialog back, as in the dialog itself.
    if (LoadAndPlay(hooks) == PlayEnd::Failed) return kExitFailed;
  }
}

int RunPlay(const StartRequest& request, const CycleHooks& hooks) {
  playback::QueryOrientation();
  playback::ResetSystemPalette();
  if (request.picture) {
    settings::ReadDefaultSettings();
    settings::Settings& settings = settings::current_settings;
    const std::size_t length = std::min(request.file.size(), sizeof settings.anim - 1);
    std::memset(settings.anim, 0, sizeof settings.anim);
    std::memcpy(settings.anim, request.file.data(), length);
  } else {
    // A missing file would read as the defaults and play something nobody asked for.
    const std::string path = settings::SettingsFilePath(request.file);
    if (!std::ifstream(path).good()) {
      common::ErrorBox("Can not read settings file " + path);
      return kExitPlayRefused;
    }
    settings::ReadSettings(request.file);
  }
  // Nothing is written back: without a dialog there is nothing to carry to the next start.
  if (settings::ValidateSettings() == 0) return kExitPlayRefused;
  return LoadAndPlay(hooks) == PlayEnd::Closed ? kExitPlayClosed : kExitPlayRefused;
}

}  // namespace tamblin::app
