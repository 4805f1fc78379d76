#pragma once

#include <cstdint>
#include <vector>

namespace tamblin::picture {

// Reads the whole file into bytes with one read. False when it cannot be opened or read (a
// folder counts as a file that cannot be opened). No message.
bool ReadFileBytes(const char* path, std::vector<std::uint8_t>* bytes);

}  // namespace tamblin::picture
