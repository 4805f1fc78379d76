#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "settings/play_state.h"

namespace tamblin::cli {

// The layout a frame sheet named on the command line is cut by, as `frames` and `pack` take it:
// frames inside borders, or with --grid WxH cells of that size (--margin, --spacing, --count).
struct LayoutOptions {
  bool grid = false;
  std::int32_t cell_width = 0;
  std::int32_t cell_height = 0;
  std::int32_t margin = 0;
  std::int32_t spacing = 0;
  std::int32_t count = 0;
};

// The usage lines of those options.
inline constexpr char kLayoutUsage[] =
    "  --grid WxH        frames in cells of W x H pixels (1 to 2048), read left to right, then\n"
    "                    top to bottom, instead of frames inside borders\n"
    "  --margin N        grid: pixels from the sheet's left and top edges to the first cell\n"
    "  --spacing N       grid: pixels between neighbouring cells\n"
    "  --count N         grid: how many cells are frames (default: up to the last one drawn)\n";

enum class LayoutArgument { kNone, kTaken, kBad };

// When argv[*i] is a layout option, takes it and its value (advancing *i past the value):
// kTaken, or kBad with `problem` set. kNone for any other argument.
LayoutArgument TakeLayoutArgument(int argc, char** argv, int* i, LayoutOptions* options,
                                  std::string* problem);

// False with `problem` when the options do not go together (--margin without --grid).
bool CheckLayoutOptions(const LayoutOptions& options, std::string* problem);

// The [Frames] layout the options give (the border layout without --grid).
settings::FramesChoice FramesChoiceOf(const LayoutOptions& options);

// A whole number 0..INT32_MAX, all of the text.
bool ParseCount(std::string_view text, std::int32_t* value);

}  // namespace tamblin::cli
