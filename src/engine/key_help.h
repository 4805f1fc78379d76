#pragma once

#include <span>

namespace tamblin::engine {

// One line of the playback keys' help: the keys, as the manual names them, and what they do.
struct KeyHelp {
  const char* keys;
  const char* action;
};

// Every key and mouse action during playback, in the order the help lists them.
std::span<const KeyHelp> PlaybackKeyHelp();

}  // namespace tamblin::engine
