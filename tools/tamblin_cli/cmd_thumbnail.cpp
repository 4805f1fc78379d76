// tamblin-cli thumbnail INPUT OUT.png [--size N]: a small picture of a settings file or a frame
// sheet for file managers, drawn by the same code that plays it and scaled without blurring.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "animation/load_animation.h"
#include "area_picture.h"
#include "cli_arguments.h"
#include "commands.h"
#include "common/file_reader.h"
#include "common/sheet_description_name.h"
#include "display/orientation.h"
#include "engine/tick.h"
#include "frame_pixels.h"
#include "memory_playback.h"
#include "nearest_scale.h"
#include "picture/pic_struct.h"
#include "picture/picture_formats.h"
#include "png_writer.h"
#include "settings/play_state.h"
#include "settings/profile_file.h"

namespace tamblin::cli {
namespace {

// The "large" size of the freedesktop.org thumbnail folders.
constexpr int kDefaultSize = 256;

constexpr char kUsage[] =
    "usage: tamblin-cli thumbnail INPUT OUT.png [--size N]\n"
    "Writes a thumbnail of INPUT as a PNG. A settings file shows its area as the first tick\n"
    "draws it: its first frame over its background, under palette=4 in true colour as the\n"
    "player shows it. A frame sheet (a picture, an .aseprite file, or a sheet\n"
    "description *.json) shows its first frame as the player cuts it, in the sheet's own\n"
    "colours and alpha with the key colour transparent. The PNG has a palette when its colours\n"
    "fit in 256 entries, else RGB (RGBA for a sheet). The picture is scaled down by nearest\n"
    "neighbour, never blurred, so that its longer side is at most N pixels; a smaller one\n"
    "keeps its size.\n"
    "Picture names in a settings file that are not absolute are found beside the settings\n"
    "file, as a file manager runs thumbnailers from any folder. OUT.png is written to a\n"
    "temporary file and renamed into place, so it is whole or not there.\n"
    "  --size N   the longer side at most, in pixels, 1 or more (default 256)\n";

int UsageError(std::string_view problem) { return cli::UsageError("thumbnail", problem, kUsage); }

bool IsSheetName(const std::string& name) {
  return common::IsSheetDescriptionName(name) || picture::FindPictureFormat(name) != nullptr;
}

// Settings files are text. A binary file of a type the thumbnailer lists but no reader reads
// yet would otherwise be read as empty settings and drawn as the defaults' pictures.
// Read as the settings reader reads it, so that a FIFO cannot block the look.
bool LooksLikeText(const std::string& path) {
  common::FileReader file;
  // The settings reader says why it cannot be read.
  if (!file.Open(path.c_str(), settings::kMaxSettingsFileBytes)) return true;
  std::uint8_t head[4096];
  const auto got = static_cast<std::size_t>(std::min<std::uint64_t>(sizeof head, file.size()));
  if (!file.Read(head, got)) return true;
  return std::memchr(head, '\0', got) == nullptr;
}

bool Written(const std::string& out, bool written, const std::string& error) {
  if (written) return true;
  std::fprintf(stderr, "tamblin-cli thumbnail: cannot write '%s': %s\n", out.c_str(),
               error.c_str());
  return false;
}

bool Write(const std::string& out, const IndexRows& rows, const std::uint8_t* palette,
           int transparent_index) {
  std::string error;
  return Written(out,
                 WritePalettePng(out, rows.width, rows.height, rows.pixels.data(), palette, 256,
                                 transparent_index, &error),
                 error);
}

// 0xAARRGGBB words (with_alpha) or 0x00RRGGBB words in the smallest form that keeps them
// exactly: palette entries while they fit in 256, else a byte per channel.
bool Write(const std::string& out, const ColourRows& rows, bool with_alpha) {
  std::map<std::uint32_t, std::uint8_t> entries;
  std::vector<std::uint8_t> palette;
  std::vector<std::uint8_t> alpha;
  IndexRows indices{rows.width, rows.height, {}};
  indices.pixels.reserve(rows.pixels.size());
  for (const std::uint32_t word : rows.pixels) {
    const std::uint32_t colour = with_alpha ? word : word | 0xFF000000u;
    auto found = entries.find(colour);
    if (found == entries.end()) {
      if (entries.size() == 256) break;
      found = entries.emplace(colour, static_cast<std::uint8_t>(entries.size())).first;
      palette.insert(palette.end(),
                     {static_cast<std::uint8_t>(colour >> 16),
                      static_cast<std::uint8_t>(colour >> 8), static_cast<std::uint8_t>(colour)});
      alpha.push_back(static_cast<std::uint8_t>(colour >> 24));
    }
    indices.pixels.push_back(found->second);
  }
  std::string error;
  if (indices.pixels.size() == rows.pixels.size()) {
    if (!with_alpha) alpha.clear();
    return Written(
        out,
        WritePalettePngWithAlpha(out, rows.width, rows.height, indices.pixels.data(),
                                 palette.data(), static_cast<int>(entries.size()), alpha, &error),
        error);
  }
  const int channels = with_alpha ? 4 : 3;
  std::vector<std::uint8_t> bytes;
  bytes.reserve(rows.pixels.size() * static_cast<std::size_t>(channels));
  for (const std::uint32_t word : rows.pixels) {
    bytes.insert(bytes.end(),
                 {static_cast<std::uint8_t>(word >> 16), static_cast<std::uint8_t>(word >> 8),
                  static_cast<std::uint8_t>(word)});
    if (with_alpha) bytes.push_back(static_cast<std::uint8_t>(word >> 24));
  }
  const bool written = with_alpha ? WriteRgbaPng(out, rows.width, rows.height, bytes.data(), &error)
                                  : WriteRgbPng(out, rows.width, rows.height, bytes.data(), &error);
  return Written(out, written, error);
}

// The first frame of a sheet, cut as the player cuts it.
int SheetThumbnail(const std::string& sheet, const std::string& out, int size) {
  settings::PlayState state{};
  if (sheet.size() >= sizeof state.anim_file) {
    return UsageError("the frame sheet's name is too long");
  }
  std::memcpy(state.anim_file, sheet.c_str(), sheet.size() + 1);
  // True colour: the frame in the sheet's own colours and alpha, as the file holds them.
  state.colour_policy = settings::kTrueColourPolicy;
  state.last_frame_no = -1;
  display::orientation = -1;
  picture::PicListReset();
  if (animation::LoadAnimation(state) == 0) {
    picture::PicListClose();
    return kExitRefused;
  }
  const picture::PicStruct* pic = state.anim_pic;
  ColourRows frame{pic->width, pic->height, FrameArgb(pic, pic->first_frame)};
  picture::PicListClose();
  return Write(out, FitNearest(std::move(frame), size), true) ? kExitSuccess : kExitRefused;
}

// The area of a settings file after its first tick.
int SettingsThumbnail(const std::string& settings_name, const std::string& out, int size) {
  namespace fs = std::filesystem;
  std::error_code failed;
  const fs::path settings_path = fs::absolute(ShellPath(settings_name), failed).lexically_normal();
  std::error_code out_failed;
  const fs::path out_path = fs::absolute(out, out_failed);
  if (failed || out_failed) {
    std::fprintf(stderr, "tamblin-cli thumbnail: %s\n",
                 (failed ? failed : out_failed).message().c_str());
    return kExitRefused;
  }
  if (!LooksLikeText(settings_path.string())) {
    std::fprintf(stderr,
                 "tamblin-cli thumbnail: '%s' is neither a picture it reads nor a settings file\n",
                 settings_name.c_str());
    return kExitRefused;
  }
  fs::current_path(settings_path.parent_path(), failed);
  if (failed) {
    std::fprintf(stderr, "tamblin-cli thumbnail: cannot enter the folder of '%s': %s\n",
                 settings_name.c_str(), failed.message().c_str());
    return kExitRefused;
  }
  MemoryPlayback run;
  std::string problem;
  if (!run.Start(settings_path.string(), &problem)) {
    if (!problem.empty()) std::fprintf(stderr, "tamblin-cli thumbnail: %s\n", problem.c_str());
    return kExitRefused;
  }
  // Keypress mode draws on a key press; the first tick counts as one, as in an export.
  if (run.state().keypress_mode != 0) run.state().step_request = 1;
  engine::Tick(run.state(), run.area());
  const settings::PlayState& state = run.state();
  // The area as the export's pictures capture it.
  if (state.colour_policy == settings::kTrueColourPolicy) {
    AreaPicture area =
        CaptureArea(run.screen(), state.area_width, state.area_height, state.zoom, true);
    ColourRows rows{area.width, area.height, std::move(area.colours)};
    return Write(out_path.string(), FitNearest(std::move(rows), size), false) ? kExitSuccess
                                                                              : kExitRefused;
  }
  const display::MemoryScreen& screen = run.screen();
  IndexRows area{screen.width(), screen.height(), screen.indices()};
  std::uint8_t palette[256 * 3];
  run.Palette(palette);
  return Write(out_path.string(), FitNearest(std::move(area), size), palette, -1) ? kExitSuccess
                                                                                  : kExitRefused;
}

}  // namespace

int RunThumbnail(int argc, char** argv) {
  if (WantsHelp(argc, argv)) {
    std::fputs(kUsage, stdout);
    return kExitSuccess;
  }
  std::string names[2];
  int named = 0;
  int size = kDefaultSize;
  for (int i = 0; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--size") {
      if (i + 1 >= argc) return UsageError("--size needs a number of pixels");
      const std::string_view value = argv[++i];
      int parsed = 0;
      const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), parsed);
      if (error != std::errc() || end != value.data() + value.size() || parsed < 1) {
        return UsageError("--size takes a number of pixels, 1 or more");
      }
      size = parsed;
    } else if (argument.size() > 1 && argument[0] == '-') {
      return UsageError("unknown option " + std::string(argument));
    } else if (argument.empty()) {
      return UsageError("an empty file name");
    } else if (named == 2) {
      return UsageError("too many file names");
    } else {
      names[named++] = std::string(argument);
    }
  }
  if (named != 2)
    return UsageError("a settings file or frame sheet and the PNG file to write are needed");
  if (IsSheetName(names[0])) return SheetThumbnail(names[0], names[1], size);
  return SettingsThumbnail(names[0], names[1], size);
}

}  // namespace tamblin::cli
