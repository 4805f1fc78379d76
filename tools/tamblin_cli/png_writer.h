#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tamblin::cli {

// Writes an 8-bit-per-channel RGB PNG. rgb holds the rows top first, 3 * width bytes each.
// On failure returns false and, when error is not null, says why.
bool WriteRgbPng(const std::string& path, int width, int height, const std::uint8_t* rgb,
                 std::string* error);

// Writes an 8-bit-per-channel RGBA PNG. rgba holds the rows top first, 4 * width bytes each.
bool WriteRgbaPng(const std::string& path, int width, int height, const std::uint8_t* rgba,
                  std::string* error);

// Writes an 8-bit palette PNG. indices holds the rows top first, width bytes each; palette_rgb
// holds palette_size (1..256) red/green/blue triples. transparent_index (or -1 for none) marks
// one palette entry fully transparent.
bool WritePalettePng(const std::string& path, int width, int height, const std::uint8_t* indices,
                     const std::uint8_t* palette_rgb, int palette_size, int transparent_index,
                     std::string* error);

// The same with a tRNS chunk of alpha values for the first alpha.size() entries (none if empty;
// entries beyond the palette are dropped).
bool WritePalettePngWithAlpha(const std::string& path, int width, int height,
                              const std::uint8_t* indices, const std::uint8_t* palette_rgb,
                              int palette_size, const std::vector<std::uint8_t>& alpha,
                              std::string* error);

}  // namespace tamblin::cli
