// tamblin-cli frames SHEET [...]: cuts a frame sheet the way the player does before it plays and
// reports the frames; optionally writes each frame as a palette PNG.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "cli_arguments.h"
#include "commands.h"
#include "picture/pic_struct.h"
#include "playback/load_animation.h"
#include "playback/orientation.h"
#include "png_writer.h"
#include "settings/play_state.h"
#include "sprite/blit_object.h"
#include "sprite/draw_surfaces.h"

namespace tamblin::cli {
namespace {

constexpr char kUsage[] =
    "usage: tamblin-cli frames SHEET [--plain] [--policy N] [--orientation top-down|bottom-up]\n"
    "                          [--out DIR] [--json]\n"
    "Loads the frame sheet SHEET as the player does (key colour moved to index 0, colours\n"
    "matched to the halftone palette under policy 2) and cuts its frames, packed unless --plain.\n"
    "Prints the number of frames, the frame size and the key index (--json: one JSON object).\n"
    "  --policy N        colour policy 0..3 (default 2)\n"
    "  --orientation O   row order of the cut frames (default top-down)\n"
    "  --out DIR         write DIR/frame-000.png, ... in frame order (index 0 transparent)\n";

int UsageError(std::string_view problem) { return cli::UsageError("frames", problem, kUsage); }

struct Options {
  std::string sheet;
  bool plain = false;
  int policy = 2;
  int orientation = -1;
  std::string out;
  bool json = false;
};

// Draws frame `index` with the player's own blitter onto a cleared surface and returns its
// pixels top row first, so packed frames and both row orders come out alike.
std::vector<std::uint8_t> FramePixels(const picture::PicStruct* pic, int index) {
  const int width = pic->width;
  const int height = pic->height;
  const int surface_width = (width + 3) & ~3;
  std::vector<std::uint8_t> surface(static_cast<std::size_t>(surface_width) * height, 0);
  const sprite::DrawSurfaces surfaces{surface.data(), nullptr, surface_width, height,
                                      playback::orientation};
  sprite::BlitObject(surfaces, pic, index, 0, 0);
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    const int stored = playback::orientation > 0 ? height - 1 - y : y;
    std::memcpy(&pixels[static_cast<std::size_t>(y) * width],
                &surface[static_cast<std::size_t>(stored) * surface_width], width);
  }
  return pixels;
}

bool WriteFrames(const picture::PicStruct* pic, const std::string& folder) {
  std::error_code failed;
  std::filesystem::create_directories(folder, failed);
  if (failed) {
    std::fprintf(stderr, "tamblin-cli frames: cannot make folder '%s': %s\n", folder.c_str(),
                 failed.message().c_str());
    return false;
  }
  std::uint8_t palette[256 * 3];
  for (int i = 0; i < 256; ++i) {
    const common::RgbQuad& colour = pic->bitmap_info->colours[i];
    palette[3 * i] = colour.red;
    palette[3 * i + 1] = colour.green;
    palette[3 * i + 2] = colour.blue;
  }
  for (int index = 0; index < pic->frame_count; ++index) {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%03d.png", index);
    const std::string path = (std::filesystem::path(folder) / name).string();
    const std::vector<std::uint8_t> pixels = FramePixels(pic, index);
    std::string error;
    if (!WritePalettePng(path, pic->width, pic->height, pixels.data(), palette, 256, 0, &error)) {
      std::fprintf(stderr, "tamblin-cli frames: cannot write '%s': %s\n", path.c_str(),
                   error.c_str());
      return false;
    }
  }
  return true;
}

}  // namespace

int RunFrames(int argc, char** argv) {
  Options options;
  bool have_sheet = false;
  if (WantsHelp(argc, argv)) {
    std::fputs(kUsage, stdout);
    return kExitSuccess;
  }
  for (int i = 0; i < argc; ++i) {
    const std::string_view argument = argv[i];
    const bool has_value = i + 1 < argc;
    if (argument == "--plain") {
      options.plain = true;
    } else if (argument == "--json") {
      options.json = true;
    } else if (argument == "--policy") {
      if (!has_value) return UsageError("--policy needs a number");
      const std::string_view value = argv[++i];
      if (value.size() != 1 || value[0] < '0' || value[0] > '3') {
        return UsageError("--policy takes 0, 1, 2 or 3");
      }
      options.policy = value[0] - '0';
    } else if (argument == "--orientation") {
      if (!has_value) return UsageError("--orientation needs top-down or bottom-up");
      const std::string_view value = argv[++i];
      if (value == "top-down") {
        options.orientation = -1;
      } else if (value == "bottom-up") {
        options.orientation = 1;
      } else {
        return UsageError("--orientation takes top-down or bottom-up");
      }
    } else if (argument == "--out") {
      if (!has_value || std::string_view(argv[i + 1]).empty())
        return UsageError("--out needs a folder");
      options.out = argv[++i];
    } else if (argument.size() > 1 && argument[0] == '-') {
      return UsageError("unknown option " + std::string(argument));
    } else if (have_sheet) {
      return UsageError("only one frame sheet can be cut");
    } else {
      options.sheet = std::string(argument);
      have_sheet = true;
    }
  }
  if (!have_sheet || options.sheet.empty()) return UsageError("no frame sheet given");
  if (options.sheet.size() >= sizeof settings::play_state.anim_file) {
    return UsageError("the frame sheet's name is too long");
  }

  settings::PlayState& state = settings::play_state;
  state = settings::PlayState{};
  std::memcpy(state.anim_file, options.sheet.c_str(), options.sheet.size() + 1);
  state.colour_policy = options.policy;
  state.pack_mode = options.plain ? 0 : 1;
  state.last_frame_no = -1;
  playback::orientation = options.orientation;

  picture::PicListReset();
  if (playback::LoadAnimation() == 0) {
    picture::PicListClose();
    return kExitRefused;
  }
  const picture::PicStruct* pic = state.anim_pic;
  if (options.json) {
    std::printf(
        "{\"frames\": %d, \"width\": %d, \"height\": %d, \"key_index\": %d, \"packed\": %s}\n",
        pic->frame_count, pic->width, pic->height, state.transparent_index,
        pic->packed != 0 ? "true" : "false");
  } else {
    std::printf("frames: %d\nframe size: %d x %d\nkey index: %d\npacked: %s\n", pic->frame_count,
                pic->width, pic->height, state.transparent_index, pic->packed != 0 ? "yes" : "no");
  }
  const bool written = options.out.empty() || WriteFrames(pic, options.out);
  picture::PicListClose();
  return written ? kExitSuccess : kExitRefused;
}

}  // namespace tamblin::cli
