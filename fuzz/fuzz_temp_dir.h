#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tamblin::fuzz {

// A folder of this process's own under the system's temporary folder, made on first use and
// removed with its contents when the process ends, so parallel fuzz jobs never share files.
const std::string& FuzzTempDir();

// Writes the bytes to `name` inside FuzzTempDir, replacing any earlier file of that name, and
// returns the file's path.
std::string WriteTempFile(const std::string& name, const std::uint8_t* data, std::size_t size);

}  // namespace tamblin::fuzz
