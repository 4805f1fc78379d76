#pragma once

#include <cstdint>
#include <string>

namespace tamblin::cli {

// Writes a binary PPM (P6, maxval 255). rgb holds the rows top first, 3 * width bytes each.
bool WriteRgbPpm(const std::string& path, int width, int height, const std::uint8_t* rgb,
                 std::string* error);

}  // namespace tamblin::cli
