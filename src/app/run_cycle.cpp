#include "app/run_cycle.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "animation/load_animation.h"
#include "common/message_box.h"
#include "common/wrapping.h"
#include "dialog/settings_dialog.h"
#include "display/orientation.h"
#include "display/zoom.h"
#include "picture/pic_struct.h"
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

// Loads what the play state names and plays it in `area` until the window is closed. What was
// loaded is released again unless it plays.
PlayEnd LoadAndPlay(const CycleHooks& hooks, settings::PlayState& state, display::AnimArea& area) {
  picture::PicListReset();
  animation::LoadFailure failure = animation::LoadFailure::None;
  if (animation::LoadAnimation(state, &failure) == 0) {
    ReleaseAfterFailure();
    return failure == animation::LoadFailure::Settings ? PlayEnd::Refused : PlayEnd::Failed;
  }

  const std::int32_t fitting =
      hooks.largest_zoom != nullptr ? hooks.largest_zoom(state) : settings::kMaxZoom;
  state.zoom = display::ShownZoom(state.zoom, state.doubled != 0, state.area_width,
                                  state.area_height, fitting);
  const ClientSize client = PlaybackClientSize(state);
  std::unique_ptr<Playback> window;
  if (hooks.make_window != nullptr) {
    window = hooks.make_window(state, area, client.width, client.height);
  }
  if (window == nullptr) {
    common::ErrorBox("Can not open window.");
    ReleaseAfterFailure();
    return PlayEnd::Failed;
  }
  window->Run();
  return PlayEnd::Closed;
}

}  // namespace

ClientSize PlaybackClientSize(const settings::PlayState& state) {
  return {common::WrapMul(state.area_width, state.zoom),
          common::WrapMul(state.area_height, state.zoom)};
}

bool RunDialogForCommandLine(const std::string& command_line, settings::PlayState& state) {
  if (command_line.empty()) return dialog::RunSettingsDialog(nullptr, state) != 0;
  return dialog::RunSettingsDialogWithFile(command_line, state) != 0;
}

std::function<bool(const std::string&, settings::PlayState&)> DialogForStart(
    const StartRequest& request) {
  const dialog::AfterRead apply = [options = request.options] {
    ApplyStartOptions(options, settings::current_settings);
  };
  if (!request.picture && !request.file.empty()) {
    return [file = request.file, apply](const std::string&, settings::PlayState& state) {
      return dialog::RunSettingsDialogWithFile(file, state, apply) != 0;
    };
  }
  // The picture and the options go into the first dialog only; the later ones read the default
  // file, which the first one wrote.
  return [picture = request.picture ? request.file : std::string(), apply, first = true](
             const std::string&, settings::PlayState& state) mutable {
    if (!first) return dialog::RunSettingsDialog(nullptr, state) != 0;
    first = false;
    return dialog::RunSettingsDialogWithAnimation(picture, state, apply) != 0;
  };
}

std::string PlaySettingsName(const std::string& name) {
  struct stat info {};
  if (settings::IsBareSettingsName(name) && ::stat(name.c_str(), &info) == 0) return "./" + name;
  return name;
}

int RunCycle(const std::string& command_line, const CycleHooks& hooks) {
  // The program's one play state and area, from the first dialog to the last playback.
  settings::PlayState state{};
  display::AnimArea area{};
  for (;;) {
    display::QueryOrientation();
    display::ResetSystemPalette();
    if (hooks.run_dialog == nullptr || !hooks.run_dialog(command_line, state)) {
      return kExitDialogLeft;
    }
    // Refused settings bring the dialog back, as in the dialog itself.
    if (LoadAndPlay(hooks, state, area) == PlayEnd::Failed) return kExitFailed;
  }
}

int RunPlay(const StartRequest& request, const CycleHooks& hooks) {
  display::QueryOrientation();
  display::ResetSystemPalette();
  settings::Settings& settings = settings::current_settings;
  if (request.picture) {
    // The picture plays on its own: nothing of a settings file made for another sheet.
    settings::ReadBuiltInSettings();
    const std::size_t length = std::min(request.file.size(), sizeof settings.anim - 1);
    std::memset(settings.anim, 0, sizeof settings.anim);
    std::memcpy(settings.anim, request.file.data(), length);
    std::memset(settings.background, 0, sizeof settings.background);
    // Every tick a new frame, and the sprite stays where it is.
    settings.accelerator_x = 0;
    settings.accelerator_y = 0;
    settings.change_frame = 1;
    settings.change_position = 0;
    settings.new_pos_after = 0;
    settings.new_frame_after = 0;
    // A picture played for itself is shown in its own colours.
    settings.palette = settings::kTrueColourPolicy;
  } else if (!dialog::LoadSettingsFile(PlaySettingsName(request.file))) {
    // Missing, unreadable, no regular file or too large: defaults would play something nobody
    // asked for.
    return kExitPlayRefused;
  }
  ApplyStartOptions(request.options, settings);
  // The program's one play state and area.
  settings::PlayState state{};
  display::AnimArea area{};
  // Nothing is written back: without a dialog there is nothing to carry to the next start.
  if (settings::ValidateSettings(settings, state) == 0) return kExitPlayRefused;
  if (request.picture) {
    state.area_margin = request.options.size_given ? -1 : kPlayPictureMargin;
    state.centred_start = 1;
  }
  return LoadAndPlay(hooks, state, area) == PlayEnd::Closed ? kExitPlayClosed : kExitPlayRefused;
}

}  // namespace tamblin::app
