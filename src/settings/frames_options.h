#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "settings/play_state.h"
#include "settings/settings.h"

namespace tamblin::settings {

// The [Frames] values given on a command line, as `tamblin` and `tamblin-cli frames` both take
// them: --grid WxH, --margin N, --spacing N, --count N, --tag NAME and --layers NAMES.
struct FramesOptions {
  bool grid = false;  // --grid was given: the sheet is cut as a grid of these cells
  std::int32_t cell_width = 0;
  std::int32_t cell_height = 0;
  std::int32_t margin = 0;
  std::int32_t spacing = 0;
  std::int32_t count = 0;
  bool grid_details = false;  // --margin, --spacing or --count was given
  bool tag_given = false;
  std::string tag;
  bool layers_given = false;
  std::string layers;
};

// The option lines of a usage text for these options, each ending in a newline: the grid's and
// --tag's.
inline constexpr char kGridOptionsHelp[] =
    "  --grid WxH        frames in cells of W x H pixels (1 to 2048), read left to right,\n"
    "                    then top to bottom, instead of frames inside borders\n"
    "  --margin N        grid: pixels from the sheet's left and top edges to the first cell\n"
    "  --spacing N       grid: pixels between neighbouring cells\n"
    "  --count N         grid: how many cells are frames (default: up to the last one drawn)\n";
inline constexpr char kTagOptionHelp[] =
    "  --tag NAME        the frames of that tag, in its direction\n";
inline constexpr char kLayersOptionHelp[] =
    "  --layers NAMES    the layers of an .aseprite sheet that are shown, names apart by\n"
    "                    commas (default: the visible layers)\n";

enum class OptionRead {
  NotMine,  // argv[*index] is none of these options; nothing was read
  Read,     // the option (and its value) was read; *index is at its last argument
  Refused,  // the option or its value is wrong; `problem` says why
};

// Reads the option at argv[*index], with its value from the next argument.
OptionRead ReadFramesOption(int argc, const char* const* argv, int* index, FramesOptions* options,
                            std::string* problem);

// Once every argument is read: why the options cannot go together (--margin, --spacing and
// --count need --grid), or empty when they can.
std::string FramesOptionsProblem(const FramesOptions& options);

// The options into a settings record: --grid sets the grid layout with its cells, margin,
// spacing and count (0 where not given), so the command line describes the whole grid; --tag
// sets the tag, --layers the layers. Without them the record's values stay.
void ApplyFramesOptions(const FramesOptions& options, Settings& settings);

// The options as validation would hand them over from a settings record with all defaults.
FramesChoice FramesChoiceOf(const FramesOptions& options);

// A whole number 0..INT32_MAX written in decimal, all of `text`.
bool ParseWholeNumber(std::string_view text, std::int32_t* value);

// "WxH" (or "WXH"), each side 1 to `largest`.
bool ParseSize(std::string_view text, std::int32_t largest, std::int32_t* width,
               std::int32_t* height);

}  // namespace tamblin::settings
