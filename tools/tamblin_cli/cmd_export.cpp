// tamblin-cli export SETTINGS OUT.gif [--ticks N]: plays the animation of a settings file into a
// window in memory, exactly as the player prepares and ticks it, and writes what the animation
// area shows after each tick as an animated GIF.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

#include "cli_arguments.h"
#include "commands.h"
#include "gif_writer.h"
#include "picture/pic_struct.h"
#include "playback/anim_area.h"
#include "playback/area_events.h"
#include "playback/clock.h"
#include "playback/input_state.h"
#include "playback/load_animation.h"
#include "playback/memory_window.h"
#include "playback/orientation.h"
#include "playback/prepare_animation.h"
#include "playback/tick.h"
#include "playback/virtual_clock.h"
#include "settings/play_state.h"
#include "settings/settings_file.h"
#include "settings/validate_settings.h"

namespace tamblin::cli {
namespace {

// Default length when the frame range would ask for more: a GIF that stays a sensible size.
constexpr long kMaxDefaultTicks = 2000;

constexpr char kUsage[] =
    "usage: tamblin-cli export SETTINGS OUT.gif [--ticks N]\n"
    "Reads and validates the settings file SETTINGS (a bare name means the current folder),\n"
    "loads and prepares the animation as the player does, runs N ticks without waiting and\n"
    "writes OUT.gif: the prepared area, then one frame per tick, each shown for the tick time\n"
    "(at least 20 ms), at the area's size times the zoom the settings give.\n"
    "  --ticks N   number of ticks (default: two passes through the frame range, at most 2000)\n"
    "In keypress mode every tick counts as one step request.\n";

int UsageError(std::string_view problem) { return cli::UsageError("export", problem, kUsage); }

// Two passes through the frame range: every tick advances the frame when change_frame is set,
// otherwise every new_frame_after moves do.
long DefaultTicks(const settings::PlayState& state) {
  const long range = std::max<long>(1, long{state.last_frame_no} - state.first_frame_no + 1);
  long ticks_per_frame = 1;
  if (state.change_frame == 0 && state.new_frame_after > 1) ticks_per_frame = state.new_frame_after;
  return std::min(kMaxDefaultTicks, 2 * range * ticks_per_frame);
}

// The tick time in hundredths of a second, at least 20 ms.
int DelayCentiseconds(std::int32_t delay_ms) {
  const long ms = std::max<long>(20, delay_ms);
  return static_cast<int>(std::min<long>(65535, (ms + 5) / 10));
}

// Installs the memory window, the never-waiting clock and no mouse, and undoes everything the
// export made when it ends.
class ExportSession {
 public:
  ExportSession() = default;
  ~ExportSession() {
    playback::CloseAnimArea();
    picture::PicListClose();
  }
  ExportSession(const ExportSession&) = delete;
  ExportSession& operator=(const ExportSession&) = delete;

  playback::MemoryWindowFactory factory;
  playback::VirtualClock clock;

 private:
  common::ScopedInstall<playback::AreaWindowFactory> installed_factory_{&factory};
  common::ScopedInstall<playback::Clock> installed_clock_{&clock};
  common::ScopedInstall<playback::InputState> no_input_{nullptr};
};

}  // namespace

int RunExport(int argc, char** argv) {
  if (WantsHelp(argc, argv)) {
    std::fputs(kUsage, stdout);
    return kExitSuccess;
  }
  std::string settings_name;
  std::string out;
  long ticks = -1;
  int names = 0;
  for (int i = 0; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--ticks") {
      if (i + 1 >= argc) return UsageError("--ticks needs a number");
      const std::string_view value = argv[++i];
      long parsed = -1;
      const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), parsed);
      if (error != std::errc() || end != value.data() + value.size() || parsed < 0) {
        return UsageError("--ticks takes a number of ticks, 0 or more");
      }
      ticks = parsed;
    } else if (argument.size() > 1 && argument[0] == '-') {
      return UsageError("unknown option " + std::string(argument));
    } else if (argument.empty()) {
      return UsageError("an empty file name");
    } else if (names == 0) {
      settings_name = std::string(argument);
      ++names;
    } else if (names == 1) {
      out = std::string(argument);
      ++names;
    } else {
      return UsageError("too many file names");
    }
  }
  if (names != 2) return UsageError("a settings file and the GIF file to write are needed");

  const std::string settings_path = ShellPath(settings_name);
  if (!std::ifstream(settings_path).good()) {
    std::fprintf(stderr, "tamblin-cli export: cannot read settings file '%s'\n",
                 settings_path.c_str());
    return kExitRefused;
  }
  settings::ReadSettings(settings_path);
  if (settings::ValidateSettings() == 0) return kExitRefused;

  playback::QueryOrientation();
  playback::ResetSystemPalette();
  ExportSession session;
  picture::PicListReset();
  if (playback::LoadAnimation() == 0) return kExitRefused;
  playback::PrepareAnimation();
  if (playback::anim_area.window == nullptr || session.factory.last == nullptr) {
    return kExitRefused;
  }
  playback::MemoryScreen& screen = session.factory.last->screen;
  // Showing the window paints the prepared area once.
  playback::PaintAnimArea(&screen);

  std::uint8_t palette[256 * 3];
  for (int i = 0; i < 256; ++i) {
    palette[3 * i] = playback::anim_area.colours[i].red;
    palette[3 * i + 1] = playback::anim_area.colours[i].green;
    palette[3 * i + 2] = playback::anim_area.colours[i].blue;
  }
  settings::PlayState& state = settings::play_state;
  if (ticks < 0) ticks = DefaultTicks(state);

  GifWriter gif;
  std::string error;
  bool written = gif.Open(out, screen.width(), screen.height(), palette, &error) &&
                 gif.AddFrame(screen.indices().data(), DelayCentiseconds(state.delay), &error);
  for (long tick = 0; written && tick < ticks; ++tick) {
    if (state.keypress_mode != 0) state.step_request = 1;
    playback::Tick();
    written = gif.AddFrame(screen.indices().data(), DelayCentiseconds(state.delay), &error);
  }
  if (written) written = gif.Close(&error);
  if (!written) {
    std::fprintf(stderr, "tamblin-cli export: %s: %s\n", out.c_str(), error.c_str());
    return kExitRefused;
  }
  return kExitSuccess;
}

}  // namespace tamblin::cli
