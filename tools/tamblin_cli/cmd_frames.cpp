// tamblin-cli frames SHEET [...]: cuts a frame sheet the way the player does before it plays and
// reports the frames; optionally writes each frame as a palette PNG.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "animation/load_animation.h"
#include "cli_arguments.h"
#include "commands.h"
#include "display/area_colours.h"
#include "display/orientation.h"
#include "frame_pixels.h"
#include "picture/pic_struct.h"
#include "png_writer.h"
#include "settings/frames_options.h"
#include "settings/play_state.h"
#include "sheet/direction_names.h"

namespace tamblin::cli {
namespace {

// Turns the command line into an Options value, copies that into a PlayState, has LoadAnimation
// cut the sheet, then prints and, if asked, writes the frames found in the loaded picture.
// RunFrames drives the run: it resets the picture list before loading and closes it after the last
// use of the picture, on failure as on success. Report and the writers only read the frame list
// and are given the same inclusive range, the whole sheet or one tag. Usage errors return before
// anything is loaded, and the exit code covers both loading and writing.
const std::string kUsage =
    std::string(
        "usage: tamblin-cli frames SHEET [--plain] [--policy N] [--orientation "
        "top-down|bottom-up]\n"
        "                          [--grid WxH] [--margin N] [--spacing N] [--count N]\n"
        "                          [--tag NAME] [--layers NAMES] [--out DIR] [--json]\n"
        "Loads the frame sheet SHEET as the player does (key colour moved to index 0, colours\n"
        "matched to the halftone palette under policy 2) and cuts its frames, packed unless "
        "--plain\n"
        "(frames wider than 255 pixels are always kept plain). SHEET may be a sheet description\n"
        "(*.json) or an .aseprite file. Prints the number of frames, the frame size, the key "
        "index,\n"
        "each frame's duration and the tags with their repeat counts where the sheet gives them\n"
        "(--json: one JSON object with \"durations\" and \"tags\").\n"
        "  --policy N        colour policy 0..4 (default 2; 4: true colours, each pixel in its\n"
        "                    own colour and alpha)\n"
        "  --orientation O   row order of the cut frames (default top-down)\n") +
    settings::kGridOptionsHelp + settings::kTagOptionHelp +
    "                    (here: only the tag's frames are counted and written)\n" +
    settings::kLayersOptionHelp +
    "  --out DIR         write DIR/frame-000.png, ... in frame order (index 0 transparent),\n"
    "                    each under its number on the sheet, trimmed frames as their whole\n"
    "                    canvas, in the colours the player shows them with: the sheet's\n"
    "                    palette under policy 0, with the display's fixed colours at 0..9\n"
    "                    and 246..255 under policy 1, the halftone palette under 2 and 3;\n"
    "                    under policy 4 each frame as an RGBA PNG in its exact colours and\n"
    "                    alpha\n";

// The cli:: is needed: inside the unnamed namespace this one-argument function hides the outer
// one, and a plain call with three arguments would not compile.
int UsageError(std::string_view problem) {
  return cli::UsageError("frames", problem, kUsage.c_str());
}

// The defaults are what holds when an option is absent. An empty out means that no frames are
// written, and orientation uses the signs of display::orientation, -1 for top-down and 1 for
// bottom-up.
struct Options {
  std::string sheet;
  bool plain = false;
  int policy = 2;
  int orientation = -1;
  std::string out;
  bool json = false;
  settings::FramesOptions frames;
};

// Dumps the text as a JSON string, quotes included, so a quote or backslash in a tag name cannot
// break the object that Report joins by hand. The replace handler puts U+FFFD for invalid UTF-8,
// where the default handler would throw.
std::string JsonText(const std::string& text) {
  return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Frame `index` of the list, null past its end.
const picture::FrameNode* FrameNodeAt(const picture::PicStruct* pic, std::int32_t index) {
  const picture::FrameNode* node = pic->first_frame;
  for (std::int32_t i = 0; node != nullptr && i < index; ++i) node = node->next;
  return node;
}

// What the run reports: the frames first..last, their durations and the sheet's tags.
void Report(const picture::PicStruct* pic, const settings::PlayState& state, bool json,
            bool kept_plain, std::int32_t first, std::int32_t last) {
  // Both ends count: frames 3 to 5 are 3 frames, and an empty list, with first 0 and last -1,
  // gives 0.
  const std::int32_t frames = last - first + 1;
  std::string durations;
  // One walk of the list: a walk from the first frame for each would be quadratic.
  const picture::FrameNode* node = FrameNodeAt(pic, first);
  // The loop runs to last even if the list ends sooner. The node then stays null and the entry
  // prints as having no duration, so there are as many durations as frames reported.
  for (std::int32_t i = first; i <= last; ++i, node = node != nullptr ? node->next : nullptr) {
    const std::int32_t duration = node != nullptr ? node->duration : picture::kNoDuration;
    if (i > first) durations += json ? ", " : " ";
    // Zero is a duration like any other; just the negative ones print as null or a dash.
    durations += duration >= 0 ? std::to_string(duration) : (json ? "null" : "-");
  }
  std::string tags;
  // The tags are listed in full even when the report covers one tag's frames, and their numbers
  // count from the start of the list, not from first.
  for (std::int32_t i = 0; i < pic->tag_count; ++i) {
    const picture::FrameTag& tag = pic->tags[i];
    if (json) {
      // The std::string around the second literal makes this a string join, as two bare literals
      // cannot be added. The tag's name goes through JsonText because it comes from the sheet; the
      // direction is put between the quotes as it is.
      tags += (i > 0 ? ", " : "") + std::string("{\"name\": ") + JsonText(tag.name) +
              ", \"from\": " + std::to_string(tag.from) + ", \"to\": " + std::to_string(tag.to) +
              ", \"direction\": \"" + sheet::DirectionName(tag.direction) + "\"";
      // A repeat only where the sheet gives one (an .aseprite tag's count).
      if (tag.repeat > 0) tags += ", \"repeat\": " + std::to_string(tag.repeat);
      tags += "}";
    } else {
      // Each entry brings its own line break in front, so the list starts on the line below
      // "tags:" while " none" stays on that line.
      tags += std::string("\n  ") + tag.name + ": " + std::to_string(tag.from) + " to " +
              std::to_string(tag.to) + ", " + sheet::DirectionName(tag.direction);
      if (tag.repeat > 0) tags += ", repeat " + std::to_string(tag.repeat);
    }
  }
  if (json) {
    std::printf(
        "{\"frames\": %d, \"width\": %d, \"height\": %d, \"key_index\": %d, \"packed\": %s, "
        "\"kept_plain_too_wide\": %s, \"durations\": [%s], \"tags\": [%s]}\n",
        frames, pic->width, pic->height, state.transparent_index,
        pic->packed != 0 ? "true" : "false", kept_plain ? "true" : "false", durations.c_str(),
        tags.c_str());
    return;
  }
  // The text form has no line of its own for kept_plain: it explains a "no" on the packed line and
  // is looked at only when packed is 0.
  std::printf("frames: %d\nframe size: %d x %d\nkey index: %d\npacked: %s\n", frames, pic->width,
              pic->height, state.transparent_index,
              pic->packed != 0 ? "yes"
              : kept_plain     ? "no (frames wider than 255 pixels are kept plain)"
                               : "no");
  std::printf("durations (ms): %s\ntags:%s\n", durations.c_str(),
              tags.empty() ? " none" : tags.c_str());
}

// Three digits are the least, not the most: frame 7 becomes frame-007.png and frame 1234
// frame-1234.png. The longest 32-bit number takes 11 characters, so the name needs at most 22
// bytes with its terminator.
std::string FramePath(const std::string& folder, std::int32_t index) {
  char name[32];
  std::snprintf(name, sizeof name, "frame-%03d.png", index);
  return (std::filesystem::path(folder) / name).string();
}

// The frames of a true-colour sheet as RGBA PNGs, every pixel's colour and alpha as cut.
bool WriteTrueColourFrames(const picture::PicStruct* pic, const std::string& folder,
                           std::int32_t first, std::int32_t last) {
  const picture::FrameNode* node = FrameNodeAt(pic, first);
  // The index names the file and the node gives the pixels. Both start at first and step together,
  // so a tag that begins at frame 4 begins with frame-004.png.
  for (int index = first; index <= last; ++index, node = node != nullptr ? node->next : nullptr) {
    const std::string path = FramePath(folder, index);
    const std::vector<std::uint8_t> rgba = FrameRgba(pic, node);
    std::string error;
    if (!WriteRgbaPng(path, pic->width, pic->height, rgba.data(), &error)) {
      std::fprintf(stderr, "tamblin-cli frames: cannot write '%s': %s\n", path.c_str(),
                   error.c_str());
      // The first failure ends the run; the frames written before it stay in the folder.
      return false;
    }
  }
  return true;
}

// Makes the folder, then chooses by pixel size: four bytes a pixel go out as RGBA, anything else
// as palette PNGs that share one palette built before the loop.
bool WriteFrames(const picture::PicStruct* pic, std::int32_t colour_policy,
                 const std::string& folder, std::int32_t first,
                 std::int32_t last) {
  std::error_code failed;
  std::filesystem::create_directories(folder, failed);
  // The error code is tested, not the return value, since create_directories also returns false
  // when the folder is already there.
  if (failed) {
    std::fprintf(stderr, "tamblin-cli frames: cannot make folder '%s': %s\n", folder.c_str(),
                 failed.message().c_str());
    return false;
  }
  if (pic->bytes_per_pixel == 4) return WriteTrueColourFrames(pic, folder, first, last);
  // Each frame in the colours it is shown with: under policies 2 and 3 its indices are the
  // halftone palette's, whatever the sheet's own table says.
  common::RgbQuad shown[256];
  // A sheet without bitmap info passes null, and PolicyColours decides whether the policy can do
  // without the sheet's table.
  const common::RgbQuad* sheet_colours =
      pic->bitmap_info != nullptr ? pic->bitmap_info->colours : nullptr;
  if (!display::PolicyColours(colour_policy, sheet_colours, shown)) {
    std::fprintf(stderr, "tamblin-cli frames: the sheet has no colour table\n");
    return false;
  }
  std::uint8_t palette[256 * 3];
  // The PNG palette is packed triples in the order red, green, blue, so entry 2 lies at bytes 6 to
  // 8. The fields are copied by name because the layout of RgbQuad need not match.
  for (int i = 0; i < 256; ++i) {
    palette[3 * i] = shown[i].red;
    palette[3 * i + 1] = shown[i].green;
    palette[3 * i + 2] = shown[i].blue;
  }
  const picture::FrameNode* node = FrameNodeAt(pic, first);
  for (int index = first; index <= last; ++index, node = node != nullptr ? node->next : nullptr) {
    const std::string path = FramePath(folder, index);
    const std::vector<std::uint8_t> pixels = FramePixels(pic, node);
    std::string error;
    // The palette goes in with its full 256 entries, followed by 0, the index that the help text
    // promises as transparent.
    if (!WritePalettePng(path, pic->width, pic->height, pixels.data(), palette, 256, 0, &error)) {
      std::fprintf(stderr, "tamblin-cli frames: cannot write '%s': %s\n", path.c_str(),
                   error.c_str());
      return false;
    }
  }
  return true;
}

}  // namespace

// The arguments are read from 0, so argv must start after the command's name. Report comes before
// the writing, so its text is out even when a PNG cannot be written.
int RunFrames(int argc, char** argv) {
  Options options;
  bool have_sheet = false;
  // Looked for ahead of the parsing, so a request for help wins over a bad option beside it.
  if (WantsHelp(argc, argv)) {
    std::fputs(kUsage.c_str(), stdout);
    return kExitSuccess;
  }
  for (int i = 0; i < argc; ++i) {
    const std::string_view argument = argv[i];
    const bool has_value = i + 1 < argc;
    std::string problem;
    // The shared layout options get the first look and may move i past their values. When nothing
    // was read, the branches below count on i still pointing at this argument.
    const settings::OptionRead read =
        settings::ReadFramesOption(argc, argv, &i, &options.frames, &problem);
    if (read == settings::OptionRead::Refused) return UsageError(problem);
    if (read == settings::OptionRead::Read) continue;
    if (argument == "--plain") {
      options.plain = true;
    } else if (argument == "--json") {
      options.json = true;
    } else if (argument == "--policy") {
      if (!has_value) return UsageError("--policy needs a number");
      const std::string_view value = argv[++i];
      // Exactly one character is accepted, so "02" and "+2" are refused and subtracting '0' can
      // only give 0 to 4.
      if (value.size() != 1 || value[0] < '0' || value[0] > '4') {
        return UsageError("--policy takes 0, 1, 2, 3 or 4");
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
      // An empty folder has to be refused here, since an empty out later means that nothing is to
      // be written.
      if (!has_value || std::string_view(argv[i + 1]).empty())
        return UsageError("--out needs a folder");
      options.out = argv[++i];
    } else if (argument.size() > 1 && argument[0] == '-') {
      // A lone "-" does not come here; it is taken as a sheet name, as just longer arguments with
      // a leading dash count as options.
      return UsageError("unknown option " + std::string(argument));
    } else if (have_sheet) {
      return UsageError("only one frame sheet can be cut");
    } else {
      options.sheet = std::string(argument);
      have_sheet = true;
    }
  }
  // An empty argument sets have_sheet too, so the name itself is tested as well.
  if (!have_sheet || options.sheet.empty()) return UsageError("no frame sheet given");
  if (const std::string problem = settings::FramesOptionsProblem(options.frames);
      !problem.empty()) {
    return UsageError(problem);
  }
  settings::PlayState state{};
  // A name as long as the array is already too long, because the copy below also needs room for
  // the terminating null.
  if (options.sheet.size() >= sizeof state.anim_file) {
    return UsageError("the frame sheet's name is too long");
  }

  std::memcpy(state.anim_file, options.sheet.c_str(), options.sheet.size() + 1);
  state.colour_policy = options.policy;
  state.pack_mode = options.plain ? 0 : 1;
  state.last_frame_no = -1;
  state.frames = settings::FramesChoiceOf(options.frames);
  // The row order is a global and not part of the state, so it has to be set before LoadAnimation
  // cuts the frames.
  display::orientation = options.orientation;

  picture::PicListReset();
  // Zero means failure. The list is closed on this path too, and the command adds no message of
  // its own.
  if (animation::LoadAnimation(state) == 0) {
    picture::PicListClose();
    return kExitRefused;
  }
  const picture::PicStruct* pic = state.anim_pic;
  std::int32_t first = 0;
  std::int32_t last = pic->frame_count - 1;
  // A negative index means that no tag was chosen, and the range stays the whole sheet. A tag's
  // from and to are both included, as Report and WriteFrames expect.
  if (state.tag.index >= 0) {
    first = pic->tags[state.tag.index].from;
    last = pic->tags[state.tag.index].to;
  }
  const bool kept_plain = !options.plain && pic->packed == 0;
  Report(pic, state, options.json, kept_plain, first, last);
  // Without --out the right side is never evaluated and the run counts as written. The list is
  // closed only after this line, since the writers still walk its frames.
  const bool written = options.out.empty() || WriteFrames(pic, state.colour_policy, options.out, first, last);
  picture::PicListClose();
  return written ? kExitSuccess : kExitRefused;
}

}  // namespace tamblin::cli
