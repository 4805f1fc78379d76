#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tamblin::cli {

// An 8-bit picture ready to be written: one palette index per pixel, or RGB triples.
struct OutputPicture {
  int width = 0;
  int height = 0;
  bool indexed = false;
  std::vector<std::uint8_t> pixels;   // width bytes per row (indexed) or 3 * width (RGB)
  std::vector<std::uint8_t> palette;  // RGB triples, indexed only
};

// True when path ends in ".ppm" or ".png", the two forms the tool writes.
bool IsPictureOutputPath(const std::string& path);

// Writes the picture as binary PPM (palette expanded) or PNG (indexed as a palette PNG).
bool WriteOutputPicture(const std::string& path, const OutputPicture& picture, std::string* error);

}  // namespace tamblin::cli
