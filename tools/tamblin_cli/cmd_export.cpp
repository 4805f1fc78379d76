// tamblin-cli export SETTINGS OUT [--ticks N] [--watch] [--quality N] [--onion]: plays the
// settings file into a window in memory, exactly as the player prepares and ticks it, and hands
// what the animation area shows after each tick to the frame sink of the format OUT's name asks
// for (GIF, APNG, WebP or a folder of PNG pictures); with --watch again after every save.
#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "area_picture.h"
#include "cli_arguments.h"
#include "commands.h"
#include "common/message_collector.h"
#include "display/memory_screen.h"
#include "engine/tick.h"
#include "export/export_formats.h"
#include "export/frame_sink.h"
#include "export/webp_animation_encoder.h"
#include "export_loop.h"
#include "export_watch.h"
#include "memory_playback.h"
#include "reload/reload_animation.h"
#include "settings/play_state.h"
#include "sprite/rectangles.h"

namespace tamblin::cli {
namespace {

// The longest loop written without --ticks: a file that stays a sensible size (50 s at the
// default 100 ms a tick; a 17 MB GIF for a 640 x 480 area).
constexpr long kMaxLoopTicks = 500;

constexpr char kUsageHead[] =
    "usage: tamblin-cli export SETTINGS OUT [--ticks N] [--watch] [--quality N] [--onion]\n"
    "Reads and validates the settings file SETTINGS (a bare name means the current folder;\n"
    "a picture it names that is not in the current folder is read beside it), loads and\n"
    "prepares the animation as the player does, runs its ticks without waiting and writes\n"
    "OUT: one picture per tick, from the first tick's on, each shown for what its tick waits\n"
    "(the tick time, or the frame's own duration when [Frames] durations play), at the\n"
    "area's size times the zoom the settings give, looping forever. OUT's name says how:\n"
    "  OUT.gif     an animated GIF: 256 colours, each wait to the nearest 10 ms and at least\n"
    "              20 ms, as GIF viewers show them; in true colour (policy 4) each picture\n"
    "              has a colour table of its own, exact when it has at most 256 colours,\n"
    "              otherwise reduced to 256 by median cut (each pixel the nearest of them,\n"
    "              no dithering), with one note saying how many pictures lost colours\n"
    "  OUT.png, OUT.apng\n"
    "              an animated PNG: every colour and every millisecond, each picture stored\n"
    "              as the rectangle that changed; a viewer without APNG shows the first\n"
    "  OUT.webp    an animated WebP, lossless: every colour and every millisecond\n"
    "  OUT/        a folder (an existing one, or a name ending in '/', made when it is not\n"
    "              there): every tick's picture as tick-0000.png, tick-0001.png, ..., RGB,\n"
    "              and ticks.json with each one's wait in milliseconds; the pictures of an\n"
    "              earlier, longer export there are removed\n";
constexpr char kUsageTail[] =
    "  --ticks N   number of ticks, 1 or more (default: one whole loop, until frame, direction,\n"
    "              position and counters are back where the first tick left them: N pictures\n"
    "              for N frames in Standard or Reverse play, 2N - 2 in Ping-Pong, a tag's own\n"
    "              cycle; at most 500, with a note when the loop is longer, and then after\n"
    "              whole rounds of the frames, so that only the position jumps)\n"
    "  --watch     write OUT again after every change to SETTINGS or a picture it names,\n"
    "              once the change has settled (100 ms without another); one line per render,\n"
    "              'wrote OUT (N frames)' or 'not written: REASON' (the last output stays);\n"
    "              Ctrl-C or SIGTERM ends it with exit code 0, never during a render\n"
    "  --quality N WebP only: the effort spent on making the file small, 0 to 100 (default\n"
    "              75); every quality is lossless\n"
    "  --onion     the onion skin under every frame, as N shows it in the player ([Window]\n"
    "              onion: the frames before and after); without it no export has it, and\n"
    "              the playback speed and the pixel grid are never part of one\n"
    "In keypress mode every tick counts as one step request. Each file is written to a\n"
    "temporary file and renamed over its name, so a reader never sees half a file.\n";

const char* Usage() {
  static const std::string text = std::string(kUsageHead) + kUsageTail;
  return text.c_str();
}

int UsageError(std::string_view problem) { return cli::UsageError("export", problem, Usage()); }

// What an export was asked for.
struct ExportRequest {
  std::string settings_path;
  std::string out;
  const export_::ExportFormat* format = nullptr;
  long ticks = -1;  // negative: one whole loop, at most kMaxLoopTicks
  int quality = export_::kDefaultWebpQuality;
  bool onion = false;
};

// One render: what went wrong besides the boxes shown on the way, the frames written, and a
// note when the loop was cut.
struct RenderResult {
  bool written = false;
  long frames = 0;
  std::string problem;
  std::string note;
  // When the format could not hold every colour of some frames: how many, and what keeps them.
  std::string colour_note;
  // The files of the animation the settings name, as the render's load found them; when
  // validation refused the settings, the names it found them under, which it puts in the play
  // state first. None when validation did not get that far.
  std::vector<std::string> files;
};

// The union of the rectangles the screen was shown since `from`: where the picture may have
// changed.
std::optional<sprite::Rect> PresentedSince(const display::MemoryScreen& screen, std::size_t from) {
  std::optional<sprite::Rect> all;
  for (std::size_t i = from; i < screen.presented.size(); ++i) {
    const sprite::Rect& r = screen.presented[i];
    if (r.w <= 0 || r.h <= 0) continue;
    if (!all) {
      all = r;
      continue;
    }
    const std::int32_t left = std::min(all->x, r.x);
    const std::int32_t top = std::min(all->y, r.y);
    const std::int32_t right = std::max(all->x + all->w, r.x + r.w);
    const std::int32_t bottom = std::max(all->y + all->h, r.y + r.h);
    all = sprite::Rect{left, top, right - left, bottom - top};
  }
  // Nothing shown: nothing changed.
  return all ? all : sprite::Rect{0, 0, 0, 0};
}

RenderResult Render(const ExportRequest& request) {
  RenderResult result;
  MemoryPlayback run;
  const bool started = run.Start(request.settings_path, &result.problem);
  settings::PlayState& state = run.state();
  if (state.anim_file[0] != '\0') result.files = reload::AnimationFiles(state);
  if (!started) return result;
  state.onion_shown = request.onion ? 1 : 0;
  display::MemoryScreen& screen = run.screen();
  const bool whole_loop = request.ticks < 0;
  const long limit = whole_loop ? kMaxLoopTicks : request.ticks;
  // In true colour the area is exported as its colours, in the palette policies as indices.
  const bool true_colour = state.colour_policy == settings::kTrueColourPolicy;
  const auto capture = [&] {
    return CaptureArea(screen, state.area_width, state.area_height, state.zoom, true_colour);
  };

  export_::AnimationFormat format;
  const AreaPicture size = capture();
  format.width = size.width;
  format.height = size.height;
  if (true_colour) {
    format.form = export_::PixelForm::kRgb32;
  } else {
    run.Palette(format.palette.data());
  }
  const std::unique_ptr<export_::FrameSink> sink =
      request.format->make_sink(request.out, request.quality);
  std::string error;
  bool written = sink->Begin(format, &error);
  LoopFinder loop;
  bool closed = false;
  long frames = 0;
  std::size_t shown = screen.presented.size();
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
    const std::optional<sprite::Rect> changed = PresentedSince(screen, shown);
    shown = screen.presented.size();
    written = sink->AddFrame({AreaPixels(picture), AreaStride(picture), wait, changed}, &error);
    ++frames;
  }
  if (written) written = sink->Finish(&error);
  if (!written) {
    result.problem = request.out + ": " + error;
    return result;
  }
  result.written = true;
  result.frames = frames;
  if (const std::int64_t reduced = sink->reduced_frames(); reduced > 0) {
    result.colour_note = std::to_string(reduced) + (reduced == 1 ? " frame has" : " frames have") +
                         " more than 256 colours and lost some (reduced by median cut); a PNG " +
                         "sequence (OUT a folder) keeps every colour";
  }
  if (whole_loop && !closed) {
    result.note = "frame and position do not come back to their start within " +
                  std::to_string(kMaxLoopTicks) + " ticks; the loop is cut after " +
                  std::to_string(frames) + " (--ticks sets the length)";
  }
  return result;
}

// A render in the watch loop: its boxes and problem become the one line it prints, and it is
// made from the settings file and the pictures that names.
WatchedRender RenderForWatch(const ExportRequest& request) {
  WatchedRender rendered;
  rendered.files.push_back(request.settings_path);
  RenderResult result;
  std::string reason;
  {
    common::MessageCollector boxes;
    result = Render(request);
    for (std::string& file : result.files) rendered.files.push_back(std::move(file));
    reason = boxes.LoadFailure(rendered.files);
  }
  if (result.written) {
    rendered.line = "wrote " + request.out + " (" + std::to_string(result.frames) + " frames)";
    if (!result.note.empty()) rendered.line += "; note: " + result.note;
    if (!result.colour_note.empty()) rendered.line += "; note: " + result.colour_note;
  } else {
    if (!result.problem.empty()) reason += (reason.empty() ? "" : "; ") + result.problem;
    if (reason.empty()) reason = "the animation could not be loaded";
    rendered.line = "not written: " + reason;
  }
  return rendered;
}

// A whole number from `low` to `high`, the whole argument.
bool ParseNumber(std::string_view value, long low, long high, long* number) {
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), *number);
  return error == std::errc() && end == value.data() + value.size() && *number >= low &&
         *number <= high;
}

}  // namespace

int RunExport(int argc, char** argv) {
  if (WantsHelp(argc, argv)) {
    std::fputs(Usage(), stdout);
    return kExitSuccess;
  }
  ExportRequest request;
  std::string settings_name;
  bool watch = false;
  bool quality_given = false;
  int names = 0;
  for (int i = 0; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--ticks") {
      if (i + 1 >= argc) return UsageError("--ticks needs a number");
      if (!ParseNumber(argv[++i], 1, LONG_MAX, &request.ticks)) {
        return UsageError("--ticks takes a number of ticks, 1 or more");
      }
    } else if (argument == "--quality") {
      long quality = 0;
      if (i + 1 >= argc || !ParseNumber(argv[++i], 0, 100, &quality)) {
        return UsageError("--quality takes a number from 0 to 100");
      }
      request.quality = static_cast<int>(quality);
      quality_given = true;
    } else if (argument == "--watch") {
      watch = true;
    } else if (argument == "--onion") {
      request.onion = true;
    } else if (argument.size() > 1 && argument[0] == '-') {
      return UsageError("unknown option " + std::string(argument));
    } else if (argument.empty()) {
      return UsageError("an empty file name");
    } else if (names == 0) {
      settings_name = std::string(argument);
      ++names;
    } else if (names == 1) {
      request.out = std::string(argument);
      ++names;
    } else {
      return UsageError("too many file names");
    }
  }
  if (names != 2) return UsageError("a settings file and the file to write are needed");
  request.format = export_::FindExportFormat(request.out);
  if (request.format == nullptr) {
    return UsageError("OUT must end in " + export_::ExportEndings() + ", or be a folder");
  }
  if (quality_given && !request.format->has_quality) {
    return UsageError("--quality is an option of WebP files only");
  }

  request.settings_path = ShellPath(settings_name);
  if (watch) {
    const export_::ExportFormat& format = *request.format;
    const std::string out = request.out;
    return WatchAndRender(
        [&format, out](const std::string& path) { return format.writes(out, path); },
        [&] { return RenderForWatch(request); });
  }
  const RenderResult result = Render(request);
  if (!result.problem.empty()) {
    std::fprintf(stderr, "tamblin-cli export: %s\n", result.problem.c_str());
  }
  if (!result.note.empty())
    std::fprintf(stderr, "tamblin-cli export: note: %s\n", result.note.c_str());
  if (!result.colour_note.empty())
    std::fprintf(stderr, "tamblin-cli export: note: %s\n", result.colour_note.c_str());
  return result.written ? kExitSuccess : kExitRefused;
}

}  // namespace tamblin::cli
