// tamblin-cli contact SETTINGS-OR-SHEET OUT.png [--columns N] [--scale N] [--labels] [...]:
// every frame of a sheet (or of one tag) side by side on one picture, in the colours the player
// shows them with, transparency as a checkerboard, each frame optionally labelled with its
// number and duration in the built-in pixel font.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "animation/load_animation.h"
#include "cli_arguments.h"
#include "commands.h"
#include "common/pixel_font.h"
#include "common/replacing_file.h"
#include "common/sheet_description_name.h"
#include "contact_layout.h"
#include "contact_sheet.h"
#include "display/area_colours.h"
#include "display/orientation.h"
#include "export/animation_format.h"
#include "export/png_encoder.h"
#include "frame_pixels.h"
#include "memory_playback.h"
#include "picture/pic_struct.h"
#include "picture/picture_formats.h"
#include "picture/picture_loader.h"
#include "settings/frames_options.h"
#include "settings/play_state.h"
#include "settings/settings.h"
#include "settings/validate_settings.h"

namespace tamblin::cli {
namespace {

constexpr std::int32_t kMaxScale = 16;

constexpr char kUsageHead[] =
    "usage: tamblin-cli contact SETTINGS-OR-SHEET OUT.png [--columns N] [--scale N] [--labels]\n"
    "                           [--policy N] [--grid WxH] [--margin N] [--spacing N]\n"
    "                           [--count N] [--tag NAME] [--layers NAMES]\n"
    "Writes every frame of a frame sheet (a PCX, BMP or PNG picture, cut by the layout options,\n"
    "an .aseprite file, or a sheet description *.json) or of the Animation a settings file names "
    "(cut by its\n"
    "[Frames] layout) side by side on one PNG picture, in sheet order: left to right, then top\n"
    "to bottom, each in a cell of the frames' size, 4 pixels from the next and from the edges,\n"
    "on a dark grey ground. Where a frame is transparent a checkerboard of 4-pixel squares in\n"
    "light and mid grey shows through. The frames are in the colours the player shows them\n"
    "with under the colour policy; in true colour (policy 4) each pixel in its own colour, a\n"
    "partly transparent one blended over the checkerboard. OUT.png is a palette PNG when its\n"
    "colours fit in 256 entries, else RGB; it is written to a temporary file and renamed into\n"
    "place, so it is whole or not there. ";
constexpr char kUsageOptions[] =
    "  --columns N       frames a row (default: as many as make the picture nearest to square)\n"
    "  --scale N         each frame pixel as an N x N block, 1 to 16 (default 1)\n"
    "  --labels          under each frame its number on the sheet (from 0) and the duration\n"
    "                    the sheet gives it (\"3 100ms\"), in a built-in pixel font\n"
    "  --policy N        colour policy 0..4 (default: a settings file's own, else 2; 4: true\n"
    "                    colours)\n";
constexpr char kUsageTail[] =
    "                    (here: the frames of the tag's range, in sheet order; a settings\n"
    "                    file's own tag is not used)\n";

// The usage text gives these sizes in words.
static_assert(kContactGap == 4 && kCheckerSide == 4);

const char* Usage() {
  // Put together on the first call, so that the limits and the shared option texts come from their
  // own definitions. It is static because the returned pointer must outlive the call.
  static const std::string text =
      std::string(kUsageHead) + "A picture beyond " + std::to_string(export_::kMaxAnimationSide) +
      " pixels on a side or " + std::to_string(export_::kMaxAnimationPixels) +
      " in all is refused.\n" + kUsageOptions + settings::kGridOptionsHelp +
      settings::kTagOptionHelp + settings::kLayersOptionHelp + kUsageTail;
  return text.c_str();
}

// The cli:: qualifier is needed to reach the shared three-argument function, which this one hides
// inside the unnamed namespace.
int UsageError(std::string_view problem) { return cli::UsageError("contact", problem, Usage()); }

// For failures after the arguments were accepted: the message comes without the usage text, and
// the exit code differs from that of a usage error.
int Refused(const std::string& problem) {
  std::fprintf(stderr, "tamblin-cli contact: %s\n", problem.c_str());
  return kExitRefused;
}

struct Options {
  std::string source;
  std::string out;
  // 0 means not given and leaves the choice to PlanContactSheet; --columns itself accepts nothing
  // below 1.
  std::int32_t columns = 0;
  std::int32_t scale = 1;
  bool labels = false;
  std::int32_t policy = -1;  // -1: a settings file's own, or 2
  settings::FramesOptions layout;
};

// Chooses how LoadFrames reads the source: a name that neither test knows is taken for a settings
// file.
bool IsSheetName(const std::string& name) {
  return common::IsSheetDescriptionName(name) || picture::FindPictureFormat(name) != nullptr;
}

// Only A to Z are folded, so "walk.PNG" passes whatever the locale. The name must be longer than
// the ending, so ".png" alone fails.
bool EndsInPng(std::string_view name) {
  constexpr std::string_view kEnding = ".png";
  if (name.size() <= kEnding.size()) return false;
  const std::string_view end = name.substr(name.size() - kEnding.size());
  for (std::size_t i = 0; i < kEnding.size(); ++i) {
    const char c = end[i] >= 'A' && end[i] <= 'Z' ? static_cast<char>(end[i] - 'A' + 'a') : end[i];
    if (c != kEnding[i]) return false;
  }
  return true;
}

// Loads the frames into the state's picture; false after the messages (or with `problem`).
bool LoadFrames(const Options& options, settings::PlayState& state, std::string* problem) {
  if (IsSheetName(options.source)) {
    // Equal length is refused too, because the copy below takes size() + 1 bytes to include the
    // terminating zero.
    if (options.source.size() >= sizeof state.anim_file) {
      *problem = "the frame sheet's name is too long";
      return false;
    }
    state = settings::PlayState{};
    std::memcpy(state.anim_file, options.source.c_str(), options.source.size() + 1);
    state.frames = settings::FramesChoiceOf(options.layout);
    state.colour_policy = 2;
  } else {
    if (!ReadCommandSettings(ShellPath(options.source), problem)) return false;
    // The settings arrive through the global current_settings, so the read above has to come
    // first. A refusal here leaves `problem` empty, and Contact then returns the exit code without
    // printing a line of its own.
    if (settings::ValidateSettings(settings::current_settings, state) == 0) return false;
    // The sheet alone: no background, and only the tag asked for here.
    state.background_file[0] = '\0';
    // Clearing the whole field first removes the tail of a longer old tag: "run" copied over
    // "walking" would otherwise read "runking". With no tag asked for, the field stays empty.
    std::memset(state.frames.tag, 0, sizeof state.frames.tag);
    std::memcpy(state.frames.tag, options.layout.tag.data(), options.layout.tag.size());
  }
  // -1 lies outside the 0 to 4 that --policy accepts, so it keeps the policy set by the branch
  // above.
  if (options.policy >= 0) state.colour_policy = options.policy;
  // These are set after both branches, so a settings file's own pack mode and frame range do not
  // carry over into the contact sheet.
  state.pack_mode = 0;
  state.first_frame_no = 0;
  state.last_frame_no = -1;
  // The orientation and the picture list live outside `state`, so they are set afresh before
  // loading.
  display::orientation = -1;
  picture::PicListReset();
  return animation::LoadAnimation(state) != 0;
}

std::string LabelOf(std::int32_t number, std::int32_t duration) {
  std::string label = std::to_string(number);
  // A frame without a duration is labelled with its number alone, "3" rather than "3 100ms".
  if (duration != picture::kNoDuration) label += " " + std::to_string(duration) + "ms";
  return label;
}

// Packs red highest and blue lowest: red 255, green 128, blue 0 gives 0xFF8000.
std::uint32_t Rgb(const common::RgbQuad& colour) {
  return std::uint32_t{colour.red} << 16 | std::uint32_t{colour.green} << 8 | colour.blue;
}

// The picture in the smallest form that keeps its colours: palette indices while the colours
// used fit in 256 entries, 0xRRGGBB words otherwise.
bool Encode(const ContactLayout& layout, const std::vector<ContactCell>& cells,
            const common::RgbQuad (&shown)[256], const bool (&used)[256],
            std::vector<std::uint8_t>* file, std::string* problem) {
  // These words serve twice: as the source of the palette entries below, and as the drawing
  // colours if the palette overflows.
  ContactColours<std::uint32_t> rgb;
  for (int i = 0; i < 256; ++i) rgb.frame[i] = Rgb(shown[i]);
  rgb.background = kContactBackground;
  rgb.checker_light = kCheckerLight;
  rgb.checker_dark = kCheckerDark;
  rgb.ink = kLabelInk;

  std::map<std::uint32_t, std::uint8_t> entries;
  export_::AnimationFormat format;
  format.width = layout.width;
  format.height = layout.height;
  // Equal colours share one entry, so the limit counts distinct colours, not indices: two indices
  // that both show black cost one entry. With 256 entries held, a known colour still succeeds and
  // only a new one fails.
  const auto entry_of = [&](std::uint32_t colour, std::uint8_t* entry) {
    const auto found = entries.find(colour);
    if (found != entries.end()) {
      *entry = found->second;
      return true;
    }
    if (entries.size() == 256) return false;
    // The count before the insertion is the next free entry, 255 at most, so it fits in a byte.
    // Entry 255 fills palette bytes 765 to 767.
    const auto at = static_cast<std::uint8_t>(entries.size());
    format.palette[3 * at] = static_cast<std::uint8_t>(colour >> 16);
    format.palette[3 * at + 1] = static_cast<std::uint8_t>(colour >> 8);
    format.palette[3 * at + 2] = static_cast<std::uint8_t>(colour);
    entries.emplace(colour, at);
    *entry = at;
    return true;
  };
  ContactColours<std::uint8_t> indexed;
  // The ground, the checkerboard and, with labels, the ink come first and take up to four entries,
  // even if no frame has a transparent pixel. At least 252 remain for the frames.
  bool fits = entry_of(rgb.background, &indexed.background) &&
              entry_of(rgb.checker_light, &indexed.checker_light) &&
              entry_of(rgb.checker_dark, &indexed.checker_dark) &&
              (!layout.labels || entry_of(rgb.ink, &indexed.ink));
  // Only indices found in the frames take an entry, so a sheet with a full colour table but few
  // colours in use still becomes a palette PNG. Index 0 takes none.
  for (int i = 1; i < 256 && fits; ++i) {
    if (used[i]) fits = entry_of(rgb.frame[i], &indexed.frame[i]);
  }
  if (fits) {
    const std::vector<std::uint8_t> pixels = DrawContactSheet(layout, cells, indexed);
    return export_::EncodePng(format, pixels.data(), layout.width, file, problem);
  }
  // Too many colours for a palette: the cells are drawn with whole words instead. The row step is
  // in bytes, so a picture 500 wide passes 2000 here, where the palette form passes 500.
  format.form = export_::PixelForm::kRgb32;
  const std::vector<std::uint32_t> pixels = DrawContactSheet(layout, cells, rgb);
  return export_::EncodePng(format, pixels.data(), std::int64_t{layout.width} * 4, file, problem);
}

// A true-colour sheet's picture of 0xRRGGBB words in the smallest form that keeps its colours.
bool EncodeColours(const ContactLayout& layout, const std::vector<std::uint32_t>& pixels,
                   std::vector<std::uint8_t>* file, std::string* problem) {
  export_::AnimationFormat format;
  format.width = layout.width;
  format.height = layout.height;
  std::map<std::uint32_t, std::uint8_t> entries;
  std::vector<std::uint8_t> indices;
  indices.reserve(pixels.size());
  // Blending over the checkerboard makes colours that no table lists, so the finished pixels are
  // counted instead. Indices are built in the same pass, which stops at the 257th distinct colour.
  for (const std::uint32_t colour : pixels) {
    auto found = entries.find(colour);
    if (found == entries.end()) {
      if (entries.size() == 256) break;
      const auto at = static_cast<std::uint8_t>(entries.size());
      format.palette[3 * at] = static_cast<std::uint8_t>(colour >> 16);
      format.palette[3 * at + 1] = static_cast<std::uint8_t>(colour >> 8);
      format.palette[3 * at + 2] = static_cast<std::uint8_t>(colour);
      found = entries.emplace(colour, at).first;
    }
    indices.push_back(found->second);
  }
  // A break above leaves `indices` shorter than `pixels`, so equal sizes prove that each pixel
  // found an entry.
  if (indices.size() == pixels.size()) {
    return export_::EncodePng(format, indices.data(), layout.width, file, problem);
  }
  format.form = export_::PixelForm::kRgb32;
  return export_::EncodePng(format, pixels.data(), std::int64_t{layout.width} * 4, file, problem);
}

bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes,
               std::string* problem) {
  common::ReplacingFile file;
  // The order matters: Commit is reached only when Open and Write have both succeeded, so a partly
  // written file is not committed.
  if (file.Open(path) && file.Write(bytes.data(), bytes.size()) && file.Commit()) return true;
  *problem = "cannot write '" + path + "': " + std::strerror(file.error());
  return false;
}

// Declared ahead because both the true-colour and the palette path of Contact end in it.
int Written(const Options& options, const ContactLayout& layout,
            const std::vector<std::uint8_t>& file);

// Loads the frames, plans the layout, copies the pixels out, then draws, encodes and writes. Each
// path closes the picture list once before it returns, and nothing may use `pic` or its nodes
// after that.
int Contact(const Options& options) {
  std::string problem;
  settings::PlayState state{};
  if (!LoadFrames(options, state, &problem)) {
    picture::PicListClose();
    return problem.empty() ? kExitRefused : Refused(problem);
  }
  const picture::PicStruct* pic = state.anim_pic;
  // Both ends are inclusive: a sheet of 8 frames gives 0 to 7. A tag from 8 to 11 gives 4 frames,
  // and a negative tag index keeps the whole sheet.
  std::int32_t first = 0;
  std::int32_t last = pic->frame_count - 1;
  if (state.tag.index >= 0) {
    first = pic->tags[state.tag.index].from;
    last = pic->tags[state.tag.index].to;
  }
  const picture::FrameNode* first_node = pic->first_frame;
  // The frames form a linked list, so the first one wanted is reached by stepping from the head.
  for (std::int32_t i = 0; i < first && first_node != nullptr; ++i) first_node = first_node->next;

  std::vector<ContactCell> cells;
  ContactRequest request{last - first + 1, pic->width,      pic->height,
                         options.scale,    options.columns, 0};
  // Labels come before the plan because the widest one is part of the request, while the pixels
  // wait until the size is accepted. Numbers are those of the sheet: a tag from 8 to 11 is
  // labelled from 8, not 0.
  if (options.labels) {
    const picture::FrameNode* node = first_node;
    for (std::int32_t i = first; i <= last && node != nullptr; ++i, node = node->next) {
      cells.push_back({nullptr, nullptr, LabelOf(i, node->duration)});
      request.label_width = std::max(request.label_width, common::TextWidth(cells.back().label));
    }
  }
  ContactLayout layout;
  if (!PlanContactSheet(request, &layout, &problem)) {
    picture::PicListClose();
    return Refused(problem);
  }
  // The frames' pixels take no more than the picture they are drawn onto, which is within
  // the limits now.
  cells.resize(static_cast<std::size_t>(layout.count));
  // The cells only point into these buffers, so `frames` has to live until the sheet is drawn.
  std::vector<std::vector<std::uint8_t>> frames;
  frames.reserve(cells.size());
  // Collects the indices found in any frame; Encode gives palette entries to these alone.
  bool used[256] = {};
  const picture::FrameNode* node = first_node;
  std::vector<std::uint8_t> file;
  if (pic->bytes_per_pixel == 4) {
    // True colour: each frame's own words, none of them matched to a table.
    std::vector<std::vector<std::uint32_t>> words;
    words.reserve(cells.size());
    for (ContactCell& cell : cells) {
      words.push_back(FrameArgb(pic, node));
      cell.words = words.back().data();
      if (node != nullptr) node = node->next;
    }
    // The words are copies by now, so the list can go before the drawing, which needs only `words`
    // and `cells`.
    picture::PicListClose();
    // The frame table stays unfilled: these cells carry their own words, and only the ground,
    // checkerboard and ink need a colour here.
    ContactColours<std::uint32_t> rgb;
    rgb.background = kContactBackground;
    rgb.checker_light = kCheckerLight;
    rgb.checker_dark = kCheckerDark;
    rgb.ink = kLabelInk;
    if (!EncodeColours(layout, DrawContactSheet(layout, cells, rgb), &file, &problem)) {
      return Refused(options.out + ": " + problem);
    }
    return Written(options, layout, file);
  }
  for (ContactCell& cell : cells) {
    frames.push_back(FramePixels(pic, node));
    for (const std::uint8_t index : frames.back()) used[index] = true;
    cell.pixels = frames.back().data();
    if (node != nullptr) node = node->next;
  }
  // Each frame in the colours it is shown with: under policies 2 and 3 its indices are the
  // halftone palette's, whatever the sheet's own table says.
  common::RgbQuad shown[256];
  // A picture without bitmap info passes null; if the policy then yields no colours, the sheet is
  // refused below.
  const common::RgbQuad* sheet_colours =
      pic->bitmap_info != nullptr ? pic->bitmap_info->colours : nullptr;
  const bool have_colours = display::PolicyColours(state.colour_policy, sheet_colours, shown);
  // The sheet's colour table belongs to `pic`, so the list is closed only after PolicyColours has
  // filled `shown`. Closing before the test below covers the refusal as well.
  picture::PicListClose();
  if (!have_colours) return Refused("the sheet has no colour table");

  if (!Encode(layout, cells, shown, used, &file, &problem)) {
    return Refused(options.out + ": " + problem);
  }
  return Written(options, layout, file);
}

int Written(const Options& options, const ContactLayout& layout,
            const std::vector<std::uint8_t>& file) {
  std::string problem;
  // The summary goes to stdout only once the file is in place, so a failed write prints just the
  // error.
  if (!WriteFile(options.out, file, &problem)) return Refused(problem);
  std::printf("%s: %d frames in %d columns and %d rows, %d x %d pixels\n", options.out.c_str(),
              layout.count, layout.columns, layout.rows, layout.width, layout.height);
  return kExitSuccess;
}

// A whole number from..to as the option's value; false when it is missing or another.
bool ReadNumber(int argc, char** argv, int* index, std::int32_t from, std::int32_t to,
                std::int32_t* value) {
  if (*index + 1 >= argc) return false;
  std::int32_t read = 0;
  // The index moves on to the value before it is checked, so the caller's loop continues behind
  // it. `value` is assigned only on success, so a refused number leaves the default untouched.
  if (!settings::ParseWholeNumber(argv[++*index], &read) || read < from || read > to) return false;
  *value = read;
  return true;
}

}  // namespace

int RunContact(int argc, char** argv) {
  // Help is looked for among all the arguments first, so it wins over any mistake elsewhere on the
  // line.
  if (WantsHelp(argc, argv)) {
    std::fputs(Usage(), stdout);
    return kExitSuccess;
  }
  Options options;
  int names = 0;
  for (int i = 0; i < argc; ++i) {
    // Taken before ReadFramesOption, which receives the address of `i` and can move it past an
    // option's value.
    const std::string_view argument = argv[i];
    std::string problem;
    const settings::OptionRead read =
        settings::ReadFramesOption(argc, argv, &i, &options.layout, &problem);
    // The shared layout options are tried first; only an argument that is neither refused nor read
    // there goes on to this command's own options.
    if (read == settings::OptionRead::Refused) return UsageError(problem);
    if (read == settings::OptionRead::Read) continue;
    if (argument == "--columns") {
      if (!ReadNumber(argc, argv, &i, 1, INT32_MAX, &options.columns)) {
        return UsageError("--columns takes a number of frames, 1 or more");
      }
    } else if (argument == "--scale") {
      if (!ReadNumber(argc, argv, &i, 1, kMaxScale, &options.scale)) {
        return UsageError("--scale takes a whole number, 1 to 16");
      }
    } else if (argument == "--policy") {
      if (!ReadNumber(argc, argv, &i, 0, settings::kTrueColourPolicy, &options.policy)) {
        return UsageError("--policy takes 0, 1, 2, 3 or 4");
      }
    } else if (argument == "--labels") {
      options.labels = true;
    } else if (argument.size() > 1 && argument[0] == '-') {
      // A lone "-" does not get here: it is longer than nothing but not than one character, so it
      // counts as a file name.
      return UsageError("unknown option " + std::string(argument));
    } else if (argument.empty()) {
      return UsageError("an empty file name");
    } else if (names == 0) {
      options.source = std::string(argument);
      ++names;
    } else if (names == 1) {
      options.out = std::string(argument);
      ++names;
    } else {
      return UsageError("too many file names");
    }
  }
  if (names != 2) {
    return UsageError("a settings file or frame sheet and the PNG file to write are needed");
  }
  // The layout options are checked together only after the loop, so their order on the command
  // line makes no difference.
  if (const std::string problem = settings::FramesOptionsProblem(options.layout);
      !problem.empty()) {
    return UsageError(problem);
  }
  // IsSheetName also accepts descriptions, so the second test takes them out again: with --grid,
  // "walk.png" passes and "walk.json" is refused.
  if (options.layout.grid &&
      !(IsSheetName(options.source) && !common::IsSheetDescriptionName(options.source))) {
    return UsageError("--grid is for a picture; a settings file or description gives its layout");
  }
  // The output is PNG whatever the name says, so another ending is turned down before any frame is
  // loaded.
  if (!EndsInPng(options.out))
    return UsageError("the contact sheet is a PNG: OUT must end in .png");
  return Contact(options);
}

}  // namespace tamblin::cli
