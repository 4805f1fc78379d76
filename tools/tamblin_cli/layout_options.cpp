/*
 * Reads the command line options that say how a sheet is cut and converts them to the settings
 * form. A caller offers each argument to TakeLayoutArgument, which gathers values in one
 * LayoutOptions, runs CheckLayoutOptions when all are in, since --margin may stand before --grid,
 * and then calls FramesChoiceOf.
 */
#include "layout_options.h"

#include <charconv>

namespace tamblin::cli {

namespace {

// "WxH", each 1 to the largest frame side.
bool ParseCell(std::string_view text, std::int32_t* w, std::int32_t* h) {
  const std::size_t x = text.find_first_of("xX");
  if (x == std::string_view::npos) return false;
  // ParseCount lets 0 through, hence the lower bounds here. "16x" fails on its empty height,
  // "16x32x8" because "32x8" is not all digits.
  return ParseCount(text.substr(0, x), w) && ParseCount(text.substr(x + 1), h) && *w >= 1 &&
         *h >= 1 && *w <= settings::kMaxFrameSide && *h <= settings::kMaxFrameSide;
}

}  // namespace

bool ParseCount(std::string_view text, std::int32_t* value) {
  std::int32_t parsed = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
  // Three separate refusals: 3000000000 overflows and sets `error`, "12px" stops before the end,
  // "-3" parses but is negative. `value` is left untouched in each case.
  if (error != std::errc() || end != text.data() + text.size() || parsed < 0) return false;
  *value = parsed;
  return true;
}

LayoutArgument TakeLayoutArgument(int argc, char** argv, int* i, LayoutOptions* options,
                                  std::string* problem) {
  const std::string_view argument = argv[*i];
  const bool has_value = *i + 1 < argc;
  if (argument == "--grid") {
    // The || skips ++*i when no value follows, so *i never runs past the arguments.
    if (!has_value || !ParseCell(argv[++*i], &options->cell_width, &options->cell_height)) {
      *problem = "--grid takes WxH, each 1 to 2048";
      return LayoutArgument::kBad;
    }
    options->grid = true;
    return LayoutArgument::kTaken;
  }
  if (argument == "--margin" || argument == "--spacing" || argument == "--count") {
    std::int32_t* value = argument == "--margin"    ? &options->margin
                          : argument == "--spacing" ? &options->spacing
                                                    : &options->count;
    if (!has_value || !ParseCount(argv[++*i], value)) {
      *problem = std::string(argument) + " takes a number, 0 or more";
      return LayoutArgument::kBad;
    }
    return LayoutArgument::kTaken;
  }
  return LayoutArgument::kNone;
}

bool CheckLayoutOptions(const LayoutOptions& options, std::string* problem) {
  // 0 is also the default, so an explicit "--margin 0" passes without --grid.
  if (!options.grid && (options.margin != 0 || options.spacing != 0 || options.count != 0)) {
    *problem = "--margin, --spacing and --count need --grid";
    return false;
  }
  return true;
}

settings::FramesChoice FramesChoiceOf(const LayoutOptions& options) {
  if (!options.grid) return settings::FramesChoice{};
  // Filled by position: reordering the fields of FramesChoice would silently mix up these
  // integers.
  return {settings::kGridLayout,
          options.cell_width,
          options.cell_height,
          options.margin,
          options.spacing,
          options.count,
          {},
          1};
}

}  // namespace tamblin::cli
