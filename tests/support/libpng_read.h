#pragma once
// libpng's own reading of a PNG file: the reference our PNG reader and our PNG and APNG writers
// are held against.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tamblin::test {

struct LibpngRead {
  std::uint32_t width = 0, height = 0;
  std::vector<std::uint8_t> rgba;  // rows top first; empty when libpng refuses the file
  std::string error;               // libpng's words for the refusal
};

// The file as RGBA at 8 bits a sample: palette and grey expanded, tRNS as alpha, 16-bit samples
// cut to their high byte, Adam7 undone.
LibpngRead ReadWithLibpng(std::span<const std::uint8_t> bytes);

}  // namespace tamblin::test
