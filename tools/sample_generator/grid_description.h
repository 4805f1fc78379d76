#pragma once

#include <string>

namespace tamblin::samples {

// The sheet description of walk_grid.png, as pixel-art editors write one beside a sheet: the
// twelve frames by name in play order with their durations, and the tags "walk" (forward) and
// "idle" (ping-pong).
std::string WalkGridDescription();

}  // namespace tamblin::samples
