/*
 * Turns the command line's frame options into values the rest of the program can use.
 * ReadFramesOption takes one option and its value at a time and gathers them in a FramesOptions.
 * FramesOptionsProblem checks what can only be judged once the options have been read.
 * ApplyFramesOptions then writes them over existing settings, while FramesChoiceOf builds a
 * separate choice from them.
 */
#include "settings/frames_options.h"

#include <charconv>
#include <cstring>

#include "settings/layer_names.h"

namespace tamblin::settings {


bool ParseWholeNumber(std::string_view text, std::int32_t* value) {
  std::int32_t parsed = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
  // The whole text must be the number: "12px" stops early, an empty text or one beyond 32 bits
  // gives an error, and "-1" parses but is negative.
  if (error != std::errc() || end != text.data() + text.size() || parsed < 0) return false;
  *value = parsed;
  return true;
}

bool ParseSize(std::string_view text, std::int32_t largest, std::int32_t* width,
               std::int32_t* height) {
  const std::size_t x = text.find_first_of("xX");
  if (x == std::string_view::npos) return false;
  std::int32_t w = 0;
  std::int32_t h = 0;
  // Splitting at the first x is enough: in "16x16x2" the second part is "16x2", which is refused
  // as a number, and so is the empty part of "16x".
  if (!ParseWholeNumber(text.substr(0, x), &w) || !ParseWholeNumber(text.substr(x + 1), &h)) {
    return false;
  }
  if (w < 1 || h < 1 || w > largest || h > largest) return false;
  *width = w;
  *height = h;
  return true;
}

OptionRead ReadFramesOption(int argc, const char* const* argv, int* index, FramesOptions* options,
                            std::string* problem) {
  const int i = *index;
  const std::string_view option = argv[i];
  // Every option here needs a value, so this is tested in each branch before argv[i + 1] is read.
  const bool has_value = i + 1 < argc && argv[i + 1] != nullptr;
  const auto refuse = [problem](std::string why) {
    *problem = std::move(why);
    return OptionRead::Refused;
  };
  if (option == "--grid") {
    if (!has_value ||
        !ParseSize(argv[i + 1], kMaxFrameSide, &options->cell_width, &options->cell_height)) {
      return refuse("--grid takes WxH, each 1 to " + std::to_string(kMaxFrameSide));
    }
    options->grid = true;
  } else if (option == "--margin" || option == "--spacing" || option == "--count") {
    std::int32_t* value = option == "--margin"    ? &options->margin
                          : option == "--spacing" ? &options->spacing
                                                  : &options->count;
    if (!has_value || !ParseWholeNumber(argv[i + 1], value)) {
      return refuse(std::string(option) + " takes a number, 0 or more");
    }
    // Only noted here, since --grid may still follow: "--margin 2 --grid 16x16" is as good as the
    // other order.
    options->grid_details = true;
  } else if (option == "--tag") {
    if (!has_value || argv[i + 1][0] == '\0') return refuse("--tag needs a tag name");
    // The settings' tag field keeps its terminator.
    if (std::strlen(argv[i + 1]) >= sizeof Settings{}.tag)
      return refuse("the tag name is too long");
    options->tag = argv[i + 1];
    options->tag_given = true;
  } else if (option == "--layers") {
    if (!has_value) return refuse("--layers needs layer names, apart by commas");
    // The same limit as for the tag; ApplyFramesOptions copies both without checking the length
    // again.
    if (std::strlen(argv[i + 1]) >= sizeof Settings{}.layers)
      return refuse("the layer names are too long");
    if (!LayerNamesWhole(argv[i + 1])) return refuse("--layers has an empty layer name");
    options->layers = argv[i + 1];
    options->layers_given = true;
  } else {
    // Leaves the index where it was. After a successful read it stands on the value instead: an
    // option at 2 leaves it at 3.
    return OptionRead::NotMine;
  }
  *index = i + 1;
  return OptionRead::Read;
}

std::string FramesOptionsProblem(const FramesOptions& options) {
  if (options.grid_details && !options.grid) return "--margin, --spacing and --count need --grid";
  return {};
}

void ApplyFramesOptions(const FramesOptions& options, Settings& settings) {
  if (options.grid) {
    std::memset(settings.layout, 0, sizeof settings.layout);
    std::memcpy(settings.layout, kLayoutGrid, sizeof kLayoutGrid);
    settings.cell_width = options.cell_width;
    settings.cell_height = options.cell_height;
    settings.margin = options.margin;
    settings.spacing = options.spacing;
    settings.count = options.count;
  }
  if (options.tag_given) {
    // The zeros clear the rest of a longer earlier name and end the new one, as the copy brings no
    // terminator.
    std::memset(settings.tag, 0, sizeof settings.tag);
    std::memcpy(settings.tag, options.tag.data(), options.tag.size());
  }
  if (options.layers_given) {
    std::memset(settings.layers, 0, sizeof settings.layers);
    std::memcpy(settings.layers, options.layers.data(), options.layers.size());
  }
}

FramesChoice FramesChoiceOf(const FramesOptions& options) {
  FramesChoice choice;
  // Without a grid these fields keep the values FramesChoice starts with.
  if (options.grid) {
    choice.layout = kGridLayout;
    choice.cell_width = options.cell_width;
    choice.cell_height = options.cell_height;
    choice.margin = options.margin;
    choice.spacing = options.spacing;
    choice.count = options.count;
  }
  // Tag and layers are copied without looking at their given flags; an empty text copies nothing.
  std::memcpy(choice.tag, options.tag.data(), options.tag.size());
  std::memcpy(choice.layers, options.layers.data(), options.layers.size());
  choice.durations = 1;
  return choice;
}

}  // namespace tamblin::settings
