// tamblin-cli export SETTINGS OUT.gif [--ticks N] [--watch]: plays the animation of a settings
// file into a window in memory, exactly as the player prepares and ticks it, and writes what the
// animation area shows after each tick as an animated GIF; with --watch again after every save.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "area_picture.h"
#include "cli_arguments.h"
#include "commands.h"
#include "common/message_collector.h"
#include "display/memory_screen.h"
#include "engine/tick.h"
#include "export_loop.h"
#include "export_watch.h"
#include "gif_writer.h"
#include "memory_playback.h"
#include "reload/reload_animation.h"
#include "settings/play_state.h"

namespace tamblin::cli {
namespace {

// The longest loop written without --ticks: a GIF that stays a sensible size (50 s at the
// default 100 ms a tick; 17 MB for a 640 x 480 area).
constexpr long kMaxLoopTicks = 500;

constexpr char kUsage[] =
    "usage: tamblin-cli export SETTINGS OUT.gif [--ticks N] [--watch]\n"
    "Reads and validates the settings file SETTINGS (a bare name means the current folder;\n"
    "a picture it names that is not in the current folder is read beside it), loads and\n"
    "prepares the animation as the player does, runs its ticks without waiting and writes\n"
    "OUT.gif: one picture per tick, from the first tick's on, each shown for what its tick\n"
    "waits (the tick time, or the frame's own duration when [Frames] durations play; at least\n"
    "20 ms, to the nearest 10 ms), at the area's size times the zoom the settings give.\n"
    "  --ticks N   number of ticks, 1 or more (default: one whole loop, until frame, direction,\n"
    "              position and counters are back where the first tick left them: N pictures\n"
    "              for N frames in Standard or Reverse play, 2N - 2 in Ping-Pong, a tag's own\n"
    "              cycle; at most 500, with a note when the loop is longer, and then after\n"
    "              whole rounds of the frames, so that only the position jumps)\n"
    "  --watch     write OUT.gif again after every change to SETTINGS or a picture it names,\n"
    "              once the change has settled (100 ms without another); one line per render,\n"
    "              'wrote OUT.gif (N frames)' or 'not written: REASON' (the last GIF stays);\n"
    "              Ctrl-C or SIGTERM ends it with exit code 0, never during a render\n"
    "In keypress mode every tick counts as one step request. The GIF is written to a temporary\n"
    "file and renamed over OUT.gif, so a reader never sees half a file.\n";

int UsageError(std::string_view problem) { return cli::UsageError("export", problem, kUsage); }

// A wait in hundredths of a second, rounded to the nearest, at least 20 ms.
int DelayCentiseconds(std::int32_t delay_ms) {
  const long ms = std::max<long>(20, delay_ms);
  return static_cast<int>(std::min<long>(65535, (ms + 5) / 10));
}

// One render: what went wrong besides the boxes shown on the way, the frames written, and a
// note when the loop was cut.
struct RenderResult {
  bool written = false;
  // The files of the animation the settings name, as the render's load found them; when
  // validation refused the settings, the names it found them under, which it puts in the play
  // state first. None when validation did not get that far.
  std::vector<std::string> files;
  long frames = 0;
  std::string problem;
  std::string note;
};

// `ticks` negative: one whole loop, at most kMaxLoopTicks.
RenderResult Render(const std::string& settings_path, const std::string& out, long ticks) {
  RenderResult result;
  MemoryPlayback run;
  const bool started = run.Start(settings_path, &result.problem);
  settings::PlayState& state = run.state();
  if (state.anim_file[0] != '\0') result.files = reload::AnimationFiles(state);
  if (!started) return result;
  display::MemoryScreen& screen = run.screen();
  std::uint8_t palette[256 * 3];
  run.Palette(palette);
  const bool whole_loop = ticks < 0;
  const long limit = whole_loop ? kMaxLoopTicks : ticks;
  const auto capture = [&] {
    return CaptureArea(screen, state.area_width, state.area_height, state.zoom);
  };

  GifWriter gif;
  std::string error;
  const AreaPicture size = capture();
  bool written = gif.Open(out, size.width, size.height, palette, &error);
  LoopFinder loop;
  bool closed = false;
  long frames = 0;
  // For a whole loop one tick more than its pictures: the one that would begin it again closes
  // it.
  const long runs = whole_loop ? limit + 1 : limit;
  for (long tick = 0; written && tick < runs; ++tick) {
    if (state.keypress_mode != 0) state.step_request = 1;
    engine::Tick(state, run.area());
    const AreaPicture picture = capture();
    const std::uint32_t wait = state.last_wait;
    if (whole_loop && loop.ClosesLoop(state, picture, wait)) {
      closed = true;
      break;
    }
    // A loop cut short ends after whole rounds of the frames, where it can.
    const long round = loop.frame_round();
    if (frames >= (whole_loop && round > 0 && round <= limit ? limit / round * round : limit)) {
      break;
    }
    // Each picture shows for what its tick waited: the tick time, or the frame's own duration.
    const auto shown = static_cast<std::int32_t>(std::min<std::uint32_t>(wait, INT32_MAX));
    written = gif.AddFrame(picture.indices.data(), DelayCentiseconds(shown), &error);
    ++frames;
  }
  if (written) written = gif.Close(&error);
  if (!written) {
    result.problem = out + ": " + error;
    return result;
  }
  result.written = true;
  result.frames = frames;
  if (whole_loop && !closed) {
    result.note = "frame and position do not come back to their start within " +
                  std::to_string(kMaxLoopTicks) + " ticks; the loop is cut after " +
                  std::to_string(frames) + " (--ticks sets the length)";
  }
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
    for (std::string& file : result.files) rendered.files.push_back(std::move(file));
    reason = boxes.LoadFailure(rendered.files);
  }
  if (result.written) {
    rendered.line = "wrote " + out + " (" + std::to_string(result.frames) + " frames)";
    if (!result.note.empty()) rendered.line += "; note: " + result.note;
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
      if (error != std::errc() || end != value.data() + value.size() || parsed < 1) {
        return UsageError("--ticks takes a number of ticks, 1 or more");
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
  if (!result.note.empty()) std::fprintf(stderr, "tamblin-cli export: note: %s\n", result.note.c_str());
  return result.written ? kExitSuccess : kExitRefused;
}

}  // namespace tamblin::cli
