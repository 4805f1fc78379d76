/*
 * Binary searches over a document's sorted lists give the palette or cel that applies to a frame.
 */
#include "aseprite/aseprite_document.h"

#include <algorithm>

namespace tamblin::aseprite {

const AsepritePalette& PaletteAt(const AsepriteDocument& document, std::uint32_t frame) {
  // The last palette that starts at or before the frame; the first starts at frame 0.
  const auto after = std::upper_bound(
      document.palettes.begin(), document.palettes.end(), frame,
      [](std::uint32_t f, const AsepritePalette& palette) { return f < palette.first_frame; });
  // With palettes starting at 0, 5 and 9, frame 7 finds 9 and steps back to 5.
  return *(after - 1);
}

const AsepriteCel* CelAt(const AsepriteDocument& document, std::uint32_t frame,
                         std::uint32_t layer) {
  // The index is unchecked, so callers bound the frame first, as ResolveLinks does.
  const std::vector<AsepriteCel>& cels = document.frames[frame].cels;
  // Needs cels sorted by layer, which CheckCels does before ResolveLinks calls this.
  const auto found =
      std::lower_bound(cels.begin(), cels.end(), layer,
                       [](const AsepriteCel& cel, std::uint32_t l) { return cel.layer < l; });
  return found != cels.end() && found->layer == layer ? &*found : nullptr;
}

}  // namespace tamblin::aseprite
