#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace tamblin::app {

// Exit codes the scripts rely on.
inline constexpr int kExitDialogLeft = 1;  // the user chose Exit or closed the dialog
inline constexpr int kExitFailed = 0;      // loading failed or no playback window

// One open playback window: made with its surfaces prepared, played until the user closes it.
class Playback {
 public:
  virtual ~Playback() = default;
  // Runs the message loop until the window is closed. When it returns the window's close work
  // is done: area closed, pictures released.
  virtual void Run() = 0;
};

// What the cycle calls on the platform. `run_dialog` gets the command line (empty: the default
// settings file) and returns true when the play state is filled for playing. `make_window`
// gets the client size and makes the playback window, running PrepareAnimation while it does;
// null when no window can be made.
struct CycleHooks {
  std::function<bool(const std::string& command_line)> run_dialog;
  std::function<std::unique_ptr<Playback>(std::int32_t client_width, std::int32_t client_height)>
      make_window;
};

// The playback window's client size for the play state's area, in device pixels.
struct ClientSize {
  std::int32_t width;
  std::int32_t height;
};
ClientSize PlaybackClientSize();

// The settings dialog of the dialog subsystem: with the default settings file when the command
// line is empty, otherwise with the named file.
bool RunDialogForCommandLine(const std::string& command_line);

// The program from start to end: dialog, load, play until the window is closed, and the dialog
// again. Returns kExitDialogLeft when the user leaves the
// dialog, kExitFailed when loading fails or no window can be made ("Can not open window.").
int RunCycle(const std::string& command_line, const CycleHooks& hooks);

}  // namespace tamblin::app
