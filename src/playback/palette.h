#pragma once

#include <cstdint>

namespace tamblin::playback {

// One entry of a logical palette: red, green, blue and flags.
struct PaletteEntry {
  std::uint8_t red;
  std::uint8_t green;
  std::uint8_t blue;
  std::uint8_t flags;
};

// The entry keeps its own colour slot instead of sharing one with an equal colour.
inline constexpr std::uint8_t kPcNoCollapse = 0x04;

// A 256-entry logical palette (version 0x300).
struct Palette {
  std::uint16_t version;
  std::uint16_t entry_count;
  PaletteEntry entries[256];
};

// The halftone palette: null until the first halftone policy makes it, null again once the
// playback window has closed.
extern const Palette* halftone_palette;

// Makes the halftone palette from the halftone colours when it does not exist; returns it.
const Palette* MakeHalftonePalette();
// Deletes the halftone palette and forgets it; nothing when there is none.
void DeleteHalftonePalette();

}  // namespace tamblin::playback
