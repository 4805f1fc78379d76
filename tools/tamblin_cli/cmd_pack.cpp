// tamblin-cli pack SETTINGS-OR-SHEET OUT.png OUT.json [layout options] [--padding N] [--pot]:
// cuts the frames of any layout as the player does, trims each to its drawn pixels, packs them
// onto one new sheet and writes it with a sheet description that the player reads back to the
// same frames, durations and tags.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "animation/load_animation.h"
#include "cli_arguments.h"
#include "commands.h"
#include "common/replacing_file.h"
#include "common/sheet_description_name.h"
#include "display/orientation.h"
#include "export/animation_format.h"
#include "export/png_encoder.h"
#include "memory_playback.h"
#include "picture/halftone.h"
#include "picture/pic_struct.h"
#include "picture/picture_formats.h"
#include "settings/frames_options.h"
#include "settings/play_state.h"
#include "settings/settings_file.h"
#include "settings/validate_settings.h"
#include "sheet/direction_names.h"
#include "sheet/drawn_bounds.h"
#include "sheet/rect_packer.h"
#include "sheet/sheet_description.h"

namespace tamblin::cli {
namespace {

// Loads the frames as playback does, but plain, top row first and in the sheet's own colours, then
// builds a new sheet from them. Pack trims each frame to its drawn part, stores equal parts once,
// has PackRectangles place them, copies the pixels, and makes the PNG and its JSON description in
// memory. The picture list stays open while frames, palette and tags are read from it, and every
// return from Pack comes after closing it. The files are written last, after the limits are
// checked, so a refused sheet leaves earlier output alone.
constexpr char kUsageHead[] =
    "usage: tamblin-cli pack SETTINGS-OR-SHEET OUT.png OUT.json [--grid WxH] [--margin N]\n"
    "                        [--spacing N] [--count N] [--layers NAMES] [--padding N] [--pot]\n"
    "Cuts the frames of a frame sheet (a ";
constexpr char kUsagePictures[] =
    " picture, cut by the layout options or,\n"
    "for an .aseprite file, into its own frames; or a sheet description *.json) or of the\n"
    "Animation a settings file names (cut by its [Frames] layout), as the player does with the\n"
    "sheet's own colours; trims each frame to its drawn pixels, packs them onto one new sheet\n"
    "(frames alike are stored once; each keeps its place modulo 8, the size of the halftone\n"
    "pattern of colour policy 2) and writes OUT.png, a palette PNG whose transparent entry is\n"
    "the key, and OUT.json, its description (frames by name, with \"frame\", \"trimmed\",\n"
    "\"spriteSourceSize\", \"sourceSize\" and \"duration\", and \"meta\" with \"image\", \"size\"\n"
    "and \"frameTags\", with a tag's \"repeat\" where the sheet gives one). Playing OUT.json\n"
    "shows the same frames, durations and tags. Prints the\n"
    "sheet's size and area.\n";
constexpr char kUsageTail[] =
    "  --padding N       transparent pixels between neighbouring frames (default 0)\n"
    "  --pot             both sides of the sheet a power of two\n"
    "Each file is written to a temporary file and renamed over its name when both are whole.\n";

// The text is built on the first call and kept in a static, so the returned pointer stays valid
// for the rest of the run.
const char* Usage() {
  static const std::string text =
      std::string(kUsageHead) + picture::FormatNames(picture::PictureFormats()) + kUsagePictures +
      settings::kGridOptionsHelp + settings::kLayersOptionHelp + kUsageTail;
  return text.c_str();
}

int UsageError(std::string_view problem) { return cli::UsageError("pack", problem, Usage()); }

// Returns the exit code so that a caller can report and leave in one statement. Pack closes the
// picture list before calling it.
int Refused(const std::string& problem) {
  std::fprintf(stderr, "tamblin-cli pack: %s\n", problem.c_str());
  return kExitRefused;
}

// Frames are read from the picture as cut: plain, top row first, `width` bytes a row.
constexpr std::int32_t kTopDown = -1;

// A frame's drawn part: where it lies in the frame's canvas and its pixels, row after row.
struct TrimmedFrame {
  sprite::Rect rect;
  // Exactly rect.w times rect.h bytes with no gaps between the rows, which is what lets AlikeKey
  // compare them whole.
  std::vector<std::uint8_t> pixels;
};

// Needs node->data to be plain, one byte a pixel and width bytes a row; LoadFrames sees to that by
// setting pack_mode to 0. Index 0 counts as not drawn.
TrimmedFrame Trim(const picture::FrameNode* node, std::int32_t width, std::int32_t height) {
  const std::uint8_t* data = node->data;
  const auto drawn = [&](std::int32_t x, std::int32_t y) {
    return data[static_cast<std::size_t>(y) * width + x] != 0;
  };
  // A frame with nothing drawn keeps one transparent pixel: a rectangle is at least 1 x 1.
  TrimmedFrame trimmed{sheet::DrawnBounds(width, height, drawn).value_or(sprite::Rect{0, 0, 1, 1}),
                       {}};
  const sprite::Rect& r = trimmed.rect;
  trimmed.pixels.reserve(static_cast<std::size_t>(r.w) * r.h);
  for (std::int32_t y = r.y; y < r.y + r.h; ++y) {
    // With a canvas 32 wide and a drawn part at x 5, y 2, the first row starts at byte 2 * 32 + 5
    // = 69 and the next at 101. The width steps from row to row, while only r.w bytes are copied.
    const std::uint8_t* row = data + static_cast<std::size_t>(y) * width + r.x;
    trimmed.pixels.insert(trimmed.pixels.end(), row, row + r.w);
  }
  return trimmed;
}

// Where a frame's drawn part began on its sheet, modulo the halftone pattern: the packed
// sheet keeps it, so that the player's matching under colour policy 2 treats every pixel as
// it did on the sheet the frame came from.
struct Phase {
  std::int32_t x;
  std::int32_t y;
};

Phase PhaseOf(const picture::FrameNode* node, const sprite::Rect& drawn) {
  constexpr std::int64_t kSide = picture::kHalftoneDitherSide;
  // The % operator keeps the sign of its left side, so a negative position needs the second step:
  // with a side of 8, -3 gives -3, then 5. The result is always from 0 to kSide - 1.
  const auto modulo = [](std::int64_t value) {
    return static_cast<std::int32_t>(((value % kSide) + kSide) % kSide);
  };
  // The drawn part's offset in the canvas is added to the canvas's place on the sheet: a frame at
  // 33 whose pixels begin at 5 starts at 38, which is phase 6 for a side of 8. The sum is made in
  // 64 bits so that it cannot overflow.
  return {modulo(std::int64_t{node->sheet_x} + drawn.x),
          modulo(std::int64_t{node->sheet_y} + drawn.y)};
}

// Drawn parts alike in size, phase and pixels are stored once (each frame still says where
// in its canvas the part goes): the key of a frame's drawn part.
std::string AlikeKey(const TrimmedFrame& frame, const Phase& phase) {
  // The sizes must be in the key: a 2 x 3 part and a 3 x 2 part can have the same six bytes. As
  // the numbers always take the same space in front, they cannot be mistaken for pixels.
  const std::int32_t head[4] = {frame.rect.w, frame.rect.h, phase.x, phase.y};
  std::string key(reinterpret_cast<const char*>(head), sizeof head);
  // The pixels go in whole and with their length, so zero bytes do not cut the key short and two
  // parts are equal only if every pixel is.
  key.append(reinterpret_cast<const char*>(frame.pixels.data()), frame.pixels.size());
  return key;
}

// The ordered type keeps the members as written, x, y, w, h, where the plain one would sort them
// by name.
nlohmann::ordered_json RectJson(const sprite::Rect& r) {
  return {{"x", r.x}, {"y", r.y}, {"w", r.w}, {"h", r.h}};
}

// The sheet picture as the description names it: relative to the description's folder.
std::string ImageName(const std::string& png_path, const std::string& json_path) {
  namespace fs = std::filesystem;
  std::error_code failed;
  // Both paths are made absolute and normalised because the comparison below works on their text
  // alone and does not look at the disk.
  const fs::path png = fs::absolute(png_path, failed).lexically_normal();
  const fs::path folder = fs::absolute(json_path, failed).lexically_normal().parent_path();
  if (failed) return png_path;
  const fs::path relative = png.lexically_relative(folder);
  // out/a.png described by out/data/a.json becomes "../a.png", with forward slashes on every
  // platform. Where no relative path exists, as between two Windows drives, the absolute one is
  // used.
  return relative.empty() ? png.string() : relative.generic_string();
}

// Each stage runs for the PNG and then for the JSON: first both are opened and written in full,
// then both are committed. Moving the PNG's commit up would replace the old sheet even when the
// description cannot be written.
bool WriteFiles(const std::string& png_path, const std::vector<std::uint8_t>& png,
                const std::string& json_path, const std::string& json, std::string* problem) {
  common::ReplacingFile png_file;
  common::ReplacingFile json_file;
  // Fills in the message and returns false, so each step can report and leave in one statement.
  // The error numbers are errno values, as strerror expects.
  const auto failed = [&](const std::string& path, int error) {
    *problem = "cannot write '" + path + "': " + std::strerror(error);
    return false;
  };
  // Write is tried only after Open succeeded, and error() then tells of whichever of the two
  // failed.
  if (!png_file.Open(png_path) || !png_file.Write(png.data(), png.size())) {
    return failed(png_path, png_file.error());
  }
  if (!json_file.Open(json_path) || !json_file.Write(json.data(), json.size())) {
    return failed(json_path, json_file.error());
  }
  // Both are whole before either replaces its file.
  if (!png_file.Commit()) return failed(png_path, png_file.error());
  if (!json_file.Commit()) return failed(json_path, json_file.error());
  return true;
}

// What RunPack has gathered for Pack. The layout is applied only when the source is itself a
// sheet, since a settings file brings its own.
struct Options {
  std::string source;
  std::string png;
  std::string json;
  settings::FramesOptions layout;
  std::int32_t padding = 0;
  bool pot = false;
};

// Loads the frames into the state's picture; false after the messages.
bool LoadFrames(const Options& options, settings::PlayState& state, std::string* problem) {
  // The name decides: a sheet description or a known picture format is cut directly, and any other
  // name is read as a settings file.
  const bool is_sheet = common::IsSheetDescriptionName(options.source) ||
                        picture::FindPictureFormat(options.source) != nullptr;
  if (is_sheet) {
    if (options.source.size() >= sizeof state.anim_file) {
      *problem = "the frame sheet's name is too long";
      return false;
    }
    state = settings::PlayState{};
    std::memcpy(state.anim_file, options.source.c_str(), options.source.size() + 1);
    state.frames = settings::FramesChoiceOf(options.layout);
  } else {
    const std::string path = ShellPath(options.source);
    // This has to come first, as ValidateSettings builds the state from
    // settings::current_settings.
    if (!ReadCommandSettings(path, problem)) return false;
    // This failure leaves problem empty, and Pack then returns the exit code without printing a
    // line of its own.
    if (settings::ValidateSettings(settings::current_settings, state) == 0) return false;
    // The sheet alone, whole: no background, every frame, no tag.
    state.background_file[0] = '\0';
    state.frames.tag[0] = '\0';
  }
  // Set after both branches, so these values overrule whatever a settings file chose. Policy 0
  // keeps the sheet's own indices and colours, which the new palette relies on; pack_mode 0 gives
  // Trim plain rows; 0 and -1 take in every frame.
  state.colour_policy = 0;
  state.pack_mode = 0;
  state.first_frame_no = 0;
  state.last_frame_no = -1;
  display::orientation = kTopDown;
  picture::PicListReset();
  return animation::LoadAnimation(state) != 0;
}

// Frame names: those of the description the frames came from, or "SHEET N".
std::vector<std::string> FrameNames(const settings::PlayState& state, std::int32_t count) {
  std::vector<std::string> names;
  if (common::IsSheetDescriptionName(state.anim_file)) {
    sheet::SheetDescription description;
    std::string ignored;
    // The description is read a second time just for its names. They are used only if there is one
    // for each frame cut; otherwise the numbered names below serve, and the error text is dropped
    // because the frames themselves are already loaded.
    if (sheet::ReadSheetDescriptionFile(state.anim_file, &description, &ignored) &&
        description.frames.size() == static_cast<std::size_t>(count)) {
      for (const sheet::DescribedFrame& frame : description.frames) names.push_back(frame.name);
      return names;
    }
  }
  // Two frames of walk.png are named "walk 0" and "walk 1".
  const std::string stem = std::filesystem::path(state.anim_file).stem().string();
  for (std::int32_t i = 0; i < count; ++i) names.push_back(stem + " " + std::to_string(i));
  return names;
}

int Pack(const Options& options) {
  std::string problem;
  settings::PlayState state{};
  if (!LoadFrames(options, state, &problem)) {
    picture::PicListClose();
    // LoadFrames fills in problem only for some failures, so an empty one ends the run without a
    // line from here.
    return problem.empty() ? kExitRefused : Refused(problem);
  }
  const picture::PicStruct* pic = state.anim_pic;
  const std::int32_t canvas_w = pic->width;
  const std::int32_t canvas_h = pic->height;
  // What the player refuses to read back is not written.
  if (static_cast<std::size_t>(pic->frame_count) > sheet::kMaxDescribedFrames) {
    picture::PicListClose();
    return Refused("the sheet has " + std::to_string(pic->frame_count) +
                   " frames, more than a sheet description may list");
  }
  // The first factor is widened so that the whole product is made in 64 bits: 300 frames of 4096 x
  // 4096 come to 5033164800 pixels, which 32 bits cannot hold.
  if (std::uint64_t{static_cast<std::uint32_t>(canvas_w)} * static_cast<std::uint32_t>(canvas_h) *
          static_cast<std::uint32_t>(pic->frame_count) >
      sheet::kMaxDescribedPixels) {
    picture::PicListClose();
    return Refused("the frames together have more pixels than a sheet description may give");
  }

  // Each frame's drawn part; alike ones share the first one's place.
  std::vector<TrimmedFrame> trimmed;
  // Like trimmed and durations, this has one entry per frame, while distinct and sizes have one
  // per stored part. For frames A, B, A, distinct holds 0, 1 and stored_as holds 0, 1, 0. Mixing
  // up the two kinds of index would give frames the wrong pixels.
  std::vector<std::int32_t> stored_as;
  std::vector<std::size_t> distinct;
  std::unordered_map<std::string, std::int32_t> seen;
  std::vector<std::int32_t> durations;
  std::vector<sheet::PackSize> sizes;
  std::int64_t trimmed_area = 0;
  for (const picture::FrameNode* node = pic->first_frame; node != nullptr; node = node->next) {
    trimmed.push_back(Trim(node, canvas_w, canvas_h));
    durations.push_back(node->duration);
    const sprite::Rect& drawn = trimmed.back().rect;
    const Phase phase = PhaseOf(node, drawn);
    // A key that is already there is left alone and its entry returned, so one lookup both finds
    // and adds. The value offered is the number of parts stored so far, which is the slot a new
    // part gets just below.
    const auto [at, added] =
        seen.emplace(AlikeKey(trimmed.back(), phase), static_cast<std::int32_t>(distinct.size()));
    if (added) {
      // The frame was appended to trimmed just above, so its own index is one less than the size.
      // sizes grows in the same step, which is what makes sheet.places[d] the place of
      // distinct[d].
      distinct.push_back(trimmed.size() - 1);
      sizes.push_back({drawn.w, drawn.h, phase.x, phase.y});
      // Parts stored once are counted once, so the ratio printed at the end measures the packing
      // and not the savings from equal frames.
      trimmed_area += std::int64_t{drawn.w} * drawn.h;
    }
    stored_as.push_back(at->second);
  }
  sheet::PackedSheet sheet;
  // Each size carries its phase, and the last argument is the pattern's side the phases refer to,
  // so places are sought only where a part keeps its phase. Some gaps between parts are therefore
  // to be expected even without padding.
  if (!sheet::PackRectangles(sizes, options.padding, options.pot, export_::kMaxAnimationSide,
                             &sheet, picture::kHalftoneDitherSide)) {
    picture::PicListClose();
    return Refused("the frames do not fit on a sheet of " +
                   std::to_string(export_::kMaxAnimationSide) + " pixels each way");
  }
  // Everything starts as 0, the transparent index, so padding and gaps need no filling later.
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(sheet.width) * sheet.height, 0);
  for (std::size_t d = 0; d < distinct.size(); ++d) {
    const TrimmedFrame& frame = trimmed[distinct[d]];
    const sprite::Rect& place = sheet.places[d];
    for (std::int32_t y = 0; y < place.h; ++y) {
      // A part is placed unrotated and at its own size, so place.w also steps through the source
      // rows. On a sheet 64 wide, row 2 of a part at x 8, y 16 goes to byte 18 * 64 + 8 = 1160.
      std::memcpy(&pixels[static_cast<std::size_t>(place.y + y) * sheet.width + place.x],
                  &frame.pixels[static_cast<std::size_t>(y) * place.w], place.w);
    }
  }
  // The player keys a PNG by its first transparent pixel, or else by the bottom-right one: a
  // sheet packed full of drawn pixels gets a transparent row below.
  if (std::find(pixels.begin(), pixels.end(), 0) == pixels.end()) {
    // With --pot the height has to double to stay a power of two, 64 to 128; otherwise one more
    // row is enough, 64 to 65. Rows added at the end move none of the pixels already copied.
    const std::int32_t height = options.pot ? 2 * sheet.height : sheet.height + 1;
    pixels.resize(static_cast<std::size_t>(sheet.width) * height, 0);
    sheet.height = height;
  }
  // Tested after the transparent row may have been added, so that row counts towards the limit.
  if (std::int64_t{sheet.width} * sheet.height > export_::kMaxAnimationPixels) {
    picture::PicListClose();
    return Refused("the packed sheet would have more than " +
                   std::to_string(export_::kMaxAnimationPixels) + " pixels");
  }

  export_::AnimationFormat format;
  format.width = sheet.width;
  format.height = sheet.height;
  format.transparent_index = 0;
  for (int i = 0; i < 256; ++i) {
    // Policy 0 left the pixels as indices into the sheet's own table, so its colours are copied
    // entry for entry and no pixel needs changing.
    const common::RgbQuad& colour = pic->bitmap_info->colours[i];
    format.palette[3 * i] = colour.red;
    format.palette[3 * i + 1] = colour.green;
    format.palette[3 * i + 2] = colour.blue;
  }
  std::vector<std::uint8_t> png;
  // The PNG is encoded in memory while no file is open yet, so a failure here touches nothing on
  // disk.
  if (!export_::EncodePng(format, pixels.data(), sheet.width, &png, &problem)) {
    picture::PicListClose();
    return Refused(options.png + ": " + problem);
  }

  // The ordered type keeps the frames in playing order, which the tags' from and to count by. A
  // sorted object would put "walk 10" before "walk 2".
  nlohmann::ordered_json frames = nlohmann::ordered_json::object();
  const std::vector<std::string> names =
      FrameNames(state, static_cast<std::int32_t>(trimmed.size()));
  for (std::size_t i = 0; i < trimmed.size(); ++i) {
    const sprite::Rect& drawn = trimmed[i].rect;
    // Equal frames point to one place here but keep their own drawn rectangle, so the same part
    // can appear at different spots of the canvas.
    const sprite::Rect& place = sheet.places[static_cast<std::size_t>(stored_as[i])];
    nlohmann::ordered_json entry = {
        {"frame", RectJson(place)},
        {"rotated", false},
        {"trimmed", drawn.w != canvas_w || drawn.h != canvas_h},
        {"spriteSourceSize", RectJson(drawn)},
        {"sourceSize", {{"w", canvas_w}, {"h", canvas_h}}},
    };
    // Left out when the frame has none, so that the marker value never reaches the file as if it
    // were a time.
    if (durations[i] != picture::kNoDuration) entry["duration"] = durations[i];
    frames[names[i]] = std::move(entry);
  }
  nlohmann::ordered_json tags = nlohmann::ordered_json::array();
  // The frame numbers can be copied unchanged because every frame is described, in its old order,
  // even where pixels are shared.
  for (std::int32_t t = 0; t < pic->tag_count; ++t) {
    const picture::FrameTag& tag = pic->tags[t];
    nlohmann::ordered_json entry = {{"name", tag.name},
                                    {"from", tag.from},
                                    {"to", tag.to},
                                    {"direction", sheet::DirectionName(tag.direction)}};
    // As the editor's own export writes it: text, and only where the file gives a count.
    if (tag.repeat > 0) entry["repeat"] = std::to_string(tag.repeat);
    tags.push_back(std::move(entry));
  }
  const nlohmann::ordered_json description = {{"frames", frames},
                                              {"meta",
                                               {{"app", "tamblin-cli pack"},
                                                {"image", ImageName(options.png, options.json)},
                                                {"format", "I8"},
                                                {"size", {{"w", sheet.width}, {"h", sheet.height}}},
                                                {"scale", "1"},
                                                {"frameTags", tags}}}};
  // Indented by one tab a level. The replace handler keeps a frame or tag name with invalid UTF-8
  // from making dump throw.
  const std::string json =
      description.dump(1, '\t', false, nlohmann::json::error_handler_t::replace) + "\n";
  // The tags were the last thing read through pic; from here on only copies are used.
  picture::PicListClose();
  if (!WriteFiles(options.png, png, options.json, json, &problem)) return Refused(problem);

  const std::int64_t area = std::int64_t{sheet.width} * sheet.height;
  // The ratio is the sheet's area over that of the stored parts, so 1.000 means no space lost: 64
  // x 64 for 3200 pixels prints 1.280. The test for zero guards the division.
  std::printf("packed %zu frames (%zu stored) onto %d x %d: %lld pixels for %lld trimmed (%.3f)\n",
              trimmed.size(), distinct.size(), sheet.width, sheet.height,
              static_cast<long long>(area), static_cast<long long>(trimmed_area),
              trimmed_area > 0 ? double(area) / double(trimmed_area) : 0.0);
  return kExitSuccess;
}

}  // namespace

// Collects the three names and the options in any order, refuses combinations that make no sense
// for packing, and only then starts Pack. No file is read or written before that.
int RunPack(int argc, char** argv) {
  if (WantsHelp(argc, argv)) {
    std::fputs(Usage(), stdout);
    return kExitSuccess;
  }
  Options options;
  int names = 0;
  for (int i = 0; i < argc; ++i) {
    const std::string_view argument = argv[i];
    std::string problem;
    const settings::OptionRead read =
        settings::ReadFramesOption(argc, argv, &i, &options.layout, &problem);
    if (read == settings::OptionRead::Refused) return UsageError(problem);
    if (read == settings::OptionRead::Read) continue;
    if (argument == "--padding") {
      // The order of the tests matters: argv[++i] is reached only if another argument exists, and
      // the upper limit is tested once the number has been stored.
      if (i + 1 >= argc || !settings::ParseWholeNumber(argv[++i], &options.padding) ||
          options.padding > 1024) {
        return UsageError("--padding takes a number of pixels, 0 to 1024");
      }
    } else if (argument == "--pot") {
      options.pot = true;
    } else if (argument.size() > 1 && argument[0] == '-') {
      return UsageError("unknown option " + std::string(argument));
    } else if (argument.empty()) {
      return UsageError("an empty file name");
    } else if (names == 0) {
      // The names are told apart by their position alone, source, PNG, JSON; options may stand
      // between them.
      options.source = std::string(argument);
      ++names;
    } else if (names == 1) {
      options.png = std::string(argument);
      ++names;
    } else if (names == 2) {
      options.json = std::string(argument);
      ++names;
    } else {
      return UsageError("too many file names");
    }
  }
  if (names != 3) {
    return UsageError(
        "a settings file or frame sheet, the PNG and the JSON file to write are needed");
  }
  std::string problem;
  // Checks the layout options against each other, which cannot be done while they are still being
  // read one by one.
  problem = settings::FramesOptionsProblem(options.layout);
  if (!problem.empty()) return UsageError(problem);
  // Every frame goes onto the packed sheet and every tag into its description.
  if (options.layout.tag_given) return UsageError("--tag is not an option of pack");
  // The same test as in LoadFrames. The two have to agree, or an option would be judged for one
  // kind of source and applied to the other.
  const bool is_sheet = common::IsSheetDescriptionName(options.source) ||
                        picture::FindPictureFormat(options.source) != nullptr;
  if (options.layout.grid && (!is_sheet || common::IsSheetDescriptionName(options.source))) {
    return UsageError("--grid is for a picture; a settings file or description gives its layout");
  }
  // Under one name the description, committed second, would replace the picture it describes.
  if (options.png == options.json) return UsageError("the PNG and the JSON file are one file");
  return Pack(options);
}

}  // namespace tamblin::cli
