#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/command_line.h"
#include "display/anim_area.h"
#include "settings/play_state.h"

namespace tamblin::app {

// Exit codes the scripts rely on.
inline constexpr int kExitDialogLeft = 1;  // the user chose Exit or closed the dialog
inline constexpr int kExitFailed = 0;      // loading failed or no playback window
// With --play, where no dialog comes first: the exit codes of tamblin-cli.
inline constexpr int kExitPlayClosed = 0;   // the user closed the playback window
inline constexpr int kExitPlayRefused = 1;  // settings refused, loading failed or no window
inline constexpr int kExitUsage = 2;        // the command line asks for nothing we do

// One open playback window: made with its surfaces prepared, played until the user closes it.
class Playback {
 public:
  virtual ~Playback() = default;
  // Runs the message loop until the window is closed. When it returns the window's close work
  // is done: area closed, pictures released.
  virtual void Run() = 0;
};

// What the cycle calls on the platform, each with the records the cycle owns. `run_dialog` gets
// the command line (empty: the default settings file) and returns true when it has filled the
// play state for playing. `make_window` gets the client size and makes the playback window
// showing the play state in the area, running PrepareAnimation while it does; null when no
// window can be made. `largest_zoom` returns the largest zoom at which the playback window for
// the state's area fits the screen; null: no limit.
struct CycleHooks {
  std::function<bool(const std::string& command_line, settings::PlayState& state)> run_dialog;
  std::function<std::unique_ptr<Playback>(settings::PlayState& state, display::AnimArea& area,
                                          std::int32_t client_width, std::int32_t client_height)>
      make_window;
  std::function<std::int32_t(const settings::PlayState& state)> largest_zoom;
};

// The playback window's client size for the state's area at its zoom, in device pixels, without
// the status strip.
struct ClientSize {
  std::int32_t width;
  std::int32_t height;
};
ClientSize PlaybackClientSize(const settings::PlayState& state);

// The settings dialog of the dialog subsystem: with the default settings file when the command
// line is empty, otherwise with the named file; a Start fills `state`.
bool RunDialogForCommandLine(const std::string& command_line, settings::PlayState& state);

// The dialog a start request asks for: the settings dialog for its settings file, with the
// command line's options on top at every showing; or, for a picture or no file at all, a dialog
// that shows the default settings file with the picture as the frame sheet and the options on
// top the first time, and the default settings file's values every time after.
std::function<bool(const std::string&, settings::PlayState&)> DialogForStart(
    const StartRequest& request);

// The program from start to end: dialog, load, play until the window is closed, and the dialog
// again, on the program's one play state and area, which the cycle owns. Returns kExitDialogLeft
// when the user leaves the dialog, kExitFailed when loading fails or no window can be made ("Can
// not open window.").
int RunCycle(const std::string& command_line, const CycleHooks& hooks);

// Pixels on every side of the frames in the area of a picture played with --play.
inline constexpr std::int32_t kPlayPictureMargin = 16;

// The settings file `--play NAME` reads: a bare name that exists in the current folder is that
// file; any other name as the settings-folder rule has it.
std::string PlaySettingsName(const std::string& name);

// --play: the settings of the request's file with the command line's options on top are
// validated, loaded and played at once, and the program ends when the window is closed. A
// settings file is read as the dialog reads a named one. A picture plays with the values of
// missing keys, no background, every tick a new frame and no motion, centred in an area of
// its frames' size with kPlayPictureMargin on every side (or of --size). Returns
// kExitPlayClosed when the window was closed, kExitPlayRefused when the settings file cannot be
// read, the settings are refused, loading fails or no window can be made; every refusal has
// shown its message.
int RunPlay(const StartRequest& request, const CycleHooks& hooks);

}  // namespace tamblin::app
