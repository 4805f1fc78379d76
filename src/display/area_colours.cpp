#include "display/area_colours.h"

#include "picture/halftone.h"
#include "settings/play_state.h"

namespace tamblin::display {

void FillAreaColours(const common::RgbQuad* source_colours, std::int32_t copy_system_colours,
                     common::RgbQuad (&colours)[256]) {
  for (int i = 0; i < 256; ++i) {
    const picture::RgbTriple& fixed = picture::halftone_rgb[i];
    // The display's static colours are those of the halftone palette; they keep the first and
    // last ten entries whatever the sheet holds there.
    const bool system = i < 10 || i > 245;
    if (source_colours == nullptr || (copy_system_colours != 0 && system)) {
      colours[i] = {fixed.blue, fixed.green, fixed.red, 0};
    } else {
      colours[i] = {source_colours[i].blue, source_colours[i].green, source_colours[i].red, 0};
    }
  }
}

bool PolicyColours(std::int32_t policy, const common::RgbQuad* sheet_colours,
                   common::RgbQuad (&colours)[256]) {
  switch (policy) {
    case 0:
    case 1:
      if (sheet_colours == nullptr) return false;
      FillAreaColours(sheet_colours, policy, colours);
      return true;
    case 2:
    case 3:
    case settings::kTrueColourPolicy:  // true colour shows no table; it is kept filled all the same
      FillAreaColours(nullptr, 0, colours);
      return true;
    default:
      return false;
  }
}

}  // namespace tamblin::display
