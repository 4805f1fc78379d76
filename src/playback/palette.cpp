/*
 * Builds the shared halftone palette on first demand in static storage and publishes it through a
 * pointer, whose being non-null also marks the palette as made.
 */
#include "playback/palette.h"

#include "picture/halftone.h"

namespace tamblin::playback {

namespace {
Palette halftone_storage;
}  // namespace

const Palette* halftone_palette = nullptr;

const Palette* MakeHalftonePalette() {
  if (halftone_palette != nullptr) return halftone_palette;
  halftone_storage = Palette{};
  halftone_storage.version = 0x300;
  halftone_storage.entry_count = 256;
  for (int i = 0; i < 256; ++i) {
    const picture::RgbTriple& colour = picture::halftone_rgb[i];
    halftone_storage.entries[i] = {colour.red, colour.green, colour.blue, 0};
  }
  halftone_palette = &halftone_storage;
  return halftone_palette;
}

// Only the pointer is cleared, as the storage is static; the next MakeHalftonePalette fills it
// again.
void DeleteHalftonePalette() { halftone_palette = nullptr; }

}  // namespace tamblin::playback
