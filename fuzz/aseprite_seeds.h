#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tamblin::fuzz {

using Bytes = std::vector<std::uint8_t>;

// The seeds of fuzz_read_aseprite, named, each with its leading mode byte: files of our own
// writer (layers in many modes, composed groups, indexed with a background and a tilemap, old
// palettes, grey, tilemaps of every tile width, every skipped chunk, the two samples), each also
// in the open form the target packs itself, and damaged files.
std::vector<std::pair<std::string, Bytes>> AsepriteSeeds();

// A file of samples/ as it is committed; empty when it cannot be read.
Bytes ReadSample(const char* name);

}  // namespace tamblin::fuzz
