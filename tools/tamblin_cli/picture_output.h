#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tamblin::cli {

// An 8-bit picture ready to be written: one palette index per pixel, or RGB triples, or RGBA.
struct OutputPicture {
  int width = 0;
  int height = 0;
  bool indexed = false;
  bool alpha = false;                 // not indexed: four bytes a pixel, the fourth alpha
  std::vector<std::uint8_t> pixels;   // width bytes per row (indexed), 3 or 4 * width (RGB, RGBA)
  std::vector<std::uint8_t> palette;  // RGB triples, indexed only
  std::vector<std::uint8_t> palette_alpha;  // indexed: alpha of the first entries (tRNS), or none
};

// True when path ends in ".ppm" or ".png", the two forms the tool writes.
bool IsPictureOutputPath(const std::string& path);

// Writes the picture as binary PPM (palette expanded, alpha dropped: the stored red, green and
// blue) or PNG (indexed as a palette PNG, with tRNS when it has palette alpha; RGB or RGBA).
bool WriteOutputPicture(const std::string& path, const OutputPicture& picture, std::string* error);

}  // namespace tamblin::cli
