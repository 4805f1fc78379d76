// tamblin-cli export SETTINGS OUT.gif [--ticks N] [--watch]: plays the animation of a settings
// file into a window in memory, exactly as the player prepares and ticks it, and writes what the
// animation area shows after each tick as an animated GIF; with --watch again after every save.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "cli_arguments.h"
#include "commands.h"
#include "common/message_collector.h"
#include "export_watch.h"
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
#include "playback/reload_animation.h"
#include "playback/tick.h"
#include "playback/virtual_clock.h"
#include "settings/play_state.h"
#include "settings/settings.h"
#include "settings/settings_file.h"
#include "settings/validate_settings.h"

namespace tamblin::cli {
namespace {

// Default length when the frame range would ask for more: a GIF that stays a sensible size.
constexpr long kMaxDefaultTicks = 2000;

constexpr char kUsage[] =
    "usage: tamblin-cli export SETTINGS OUT.gif [--ticks N] [--watch]\n"
    "Reads and validates the settings file SETTINGS (a bare name means the current folder),\n"
    "loads and prepares the animation as the player does, runs N ticks without waiting and\n"
    "writes OUT.gif: the prepared area, then one frame per tick, each shown for what its tick\n"
    "waits (the tick time, or the frame's own duration when [Frames] durations play; at least\n"
    "20 ms, to the nearest 10 ms), at the area's size times the zoom the settings give.\n"
    "  --ticks N   number of ticks (default: two passes through the frame range, at most 2000)\n"
    "  --watch     write OUT.gif again after every change to SETTINGS or a picture it names,\n"
    "              once the change has settled (100 ms without another); one line per render,\n"
    "              'wrote OUT.gif (N frames)' or 'not written: REASON' (the last GIF stays);\n"
    "              Ctrl-C or SIGTERM ends it with exit code 0, never during a render\n"
    "In keypress mode every tick counts as one step request. The GIF is written to a temporary\n"
    "file and renamed over OUT.gif, so a reader never sees half a file.\n";

int UsageError(std::string_view problem) { return cli::UsageError("export", problem, kUsage); }

// Two passes through the frame range: every tick advances the frame when change_frame is set,
// otherwise every new_frame_after moves do.
long DefaultTicks(const settings::PlayState& state) {
  const long range = std::max<long>(1, long{state.last_frame_no} - state.first_frame_no + 1);
  long ticks_per_frame = 1;
  if (state.change_frame == 0 && state.new_frame_after > 1) ticks_per_frame = state.new_frame_after;
  return std::min(kMaxDefaultTicks, 2 * range * ticks_per_frame);
}

// A wait in hundredths of a second, rounded to the nearest, at least 20 ms.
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

// One render: what went wrong besides the boxes shown on the way, and the frames written.
struct RenderResult {
  bool written = false;
  long frames = 0;
  std::string problem;
};

RenderResult Render(const std::string& settings_path, const std::string& out, long ticks) {
  RenderResult result;
  // A folder, a FIFO or a huge file is no settings file either; defaults would be exported.
  std::string reason;
  if (!settings::ReadNamedSettings(settings_path, &reason)) {
    result.problem = "cannot read settings file '" + settings_path + "': " + reason;
    return result;
  }
  if (settings::ValidateSettings() == 0) return result;

  playback::QueryOrientation();
  playback::ResetSystemPalette();
  ExportSession session;
  picture::PicListReset();
  if (playback::LoadAnimation() == 0) return result;
  playback::PrepareAnimation();
  if (playback::anim_area.window == nullptr || session.factory.last == nullptr) return result;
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
    // Each frame shows for what its tick waited: the tick time, or the frame's own duration.
    const auto wait =
        static_cast<std::int32_t>(std::min<std::uint32_t>(state.last_wait, INT32_MAX));
    written = gif.AddFrame(screen.indices().data(), DelayCentiseconds(wait), &error);
  }
  if (written) written = gif.Close(&error);
  if (!written) {
    result.problem = out + ": " + error;
    return result;
  }
  result.written = true;
  result.frames = ticks + 1;
  return result;
}

// A render in the watch loop: its boxes and problem become the one line it prints, and it is
// made from the settings file and the pictures that names.
WatchedRender RenderForWatch(const std::string& settings_path, const std::string& out, long ticks) {
  WatchedRender rendered;
  rendered.files.push_back(settings_path);
  RenderResult result;
  std::string reason;
  {
    common::MessageCollector boxes;
    result = Render(settings_path, out, ticks);
    // The files of the animation the settings name, as the render's load found them.
    if (settings::play_state.anim_file[0] != '\0') {
      for (std::string& file : playback::AnimationFiles()) {
        rendered.files.push_back(std::move(file));
      }
    }
    reason = boxes.LoadFailure(rendered.files);
  }
  if (result.written) {
    rendered.line = "wrote " + out + " (" + std::to_string(result.frames) + " frames)";
  } else {
    if (!result.problem.empty()) reason += (reason.empty() ? "" : "; ") + result.problem;
    if (reason.empty()) reason = "the animation could not be loaded";
    rendered.line = "not written: " + reason;
  }
  return rendered;
}

}  // namespace

int RunExport(int argc, char** argv) {
  if (WantsHelp(argc, argv)) {
    std::fputs(kUsage, stdout);
    return kExitSuccess;
  }
  std::string settings_name;
  std::string out;
  long ticks = -1;
  bool watch = false;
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
    } else if (argument == "--watch") {
      watch = true;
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
  if (watch) {
    return WatchAndRender(out, [&] { return RenderForWatch(settings_path, out, ticks); });
  }
  const RenderResult result = Render(settings_path, out, ticks);
  if (!result.problem.empty()) {
    std::fprintf(stderr, "tamblin-cli export: %s\n", result.problem.c_str());
  }
  return result.written ? kExitSuccess : kExitRefused;
}

}  // namespace tamblin::cli
