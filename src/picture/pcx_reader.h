#pragma once

#include <cstddef>
#include <cstdint>

#include "picture/image.h"

namespace tamblin::picture {

// Reads a PCX file into an Image named after name (copied); null when the file is refused.
Image* ReadPCX(const char* path, const char* name);

// The same for a file already in memory.
Image* ReadPcxBytes(const std::uint8_t* bytes, std::size_t size, const char* name);

}  // namespace tamblin::picture
