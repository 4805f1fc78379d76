#include "app/run_cycle.h"

#include "common/message_box.h"
#include "common/wrapping.h"
#include "dialog/settings_dialog.h"
#include "picture/pic_struct.h"
#include "playback/load_animation.h"
#include "playback/orientation.h"
#include "settings/play_state.h"

namespace tamblin::app {

namespace {

// The program ends here; what loading left behind is released first.
int EndAfterFailure() {
  picture::PicListClose();
  return kExitFailed;
}

}  // namespace

ClientSize PlaybackClientSize() {
  const settings::PlayState& state = settings::play_state;
  ClientSize size{state.area_width, state.area_height};
  if (state.doubled != 0) {
    size.width = common::WrapMul(size.width, 2);
    size.height = common::WrapMul(size.height, 2);
  }
  return size;
}

bool RunDialogForCommandLine(const std::string& command_line) {
  if (command_line.empty()) return dialog::RunSettingsDialog(nullptr) != 0;
  return dialog::RunSettingsDialogWithFile(command_line) != 0;
}

int RunCycle(const std::string& command_line, const CycleHooks& hooks) {
  for (;;) {
    playback::QueryOrientation();
    playback::ResetSystemPalette();
    if (hooks.run_dialog == nullptr || !hooks.run_dialog(command_line)) return kExitDialogLeft;

    picture::PicListReset();
    playback::LoadFailure failure = playback::LoadFailure::None;
    if (playback::LoadAnimation(&failure) == 0) {
      if (failure != playback::LoadFailure::Settings) return EndAfterFailure();
      // A [Frames] value this sheet cannot use is refused like any other setting: the dialog
      // comes back, and what was loaded goes.
      picture::PicListClose();
      continue;
    }

    const ClientSize client = PlaybackClientSize();
    std::unique_ptr<Playback> window;
    if (hooks.make_window != nullptr) window = hooks.make_window(client.width, client.height);
    if (window == nullptr) {
      common::ErrorBox("Can not open window.");
      return EndAfterFailure();
    }
    window->Run();
  }
}

}  // namespace tamblin::app
