// tamblin-cli thumbnail INPUT OUT.png [--size N]: a small picture of a settings file or a frame
// sheet for file managers, drawn by the same code that plays it and scaled without blurring.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "animation/load_animation.h"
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
    "Writes a thumbnail of INPUT as a palette PNG. A settings file shows its area as the first\n"
    "tick draws it: its first frame over its background. A frame sheet (a picture, or a sheet\n"
    "description *.json) shows its first frame as the player cuts it, in the sheet's own\n"
    "colours with the key colour transparent. The picture is scaled down by nearest neighbour,\n"
    "never blurred, so that its longer side is at most N pixels; a smaller one keeps its size.\n"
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

bool Write(const std::string& out, const IndexRows& rows, const std::uint8_t* palette,
           int transparent_index) {
  std::string error;
  if (WritePalettePng(out, rows.width, rows.height, rows.pixels.data(), palette, 256,
                      transparent_index, &error)) {
    return true;
  }
  std::fprintf(stderr, "tamblin-cli thumbnail: cannot write '%s': %s\n", out.c_str(),
               error.c_str());
  return false;
}

// The first frame of a sheet, cut as the player cuts it.
int SheetThumbnail(const std::string& sheet, const std::string& out, int size) {
  settings::PlayState state{};
  if (sheet.size() >= sizeof state.anim_file) {
    return UsageError("the frame sheet's name is too long");
  }
  std::memcpy(state.anim_file, sheet.c_str(), sheet.size() + 1);
  // Policy 0: the frame in the sheet's own colours, as the file shows it.
  state.colour_policy = 0;
  state.last_frame_no = -1;
  display::orientation = -1;
  picture::PicListReset();
  if (animation::LoadAnimation(state) == 0) {
    picture::PicListClose();
    return kExitRefused;
  }
  const picture::PicStruct* pic = state.anim_pic;
  IndexRows frame{pic->width, pic->height, FramePixels(pic, 0)};
  std::uint8_t palette[256 * 3];
  SheetPalette(pic, palette);
  picture::PicListClose();
  return Write(out, FitNearest(std::move(frame), size), palette, 0) ? kExitSuccess : kExitRefused;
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
