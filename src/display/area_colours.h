#pragma once

#include <cstdint>

#include "common/bitmap_info.h"

namespace tamblin::display {

// The area's colour table: the halftone palette when `source_colours` is null; otherwise the
// source colours, with the display's static colours (the halftone palette's first and last ten
// entries) kept in place when `copy_system_colours` is set. The fourth bytes are 0.
void FillAreaColours(const common::RgbQuad* source_colours, std::int32_t copy_system_colours,
                     common::RgbQuad (&colours)[256]);

// The table frames are shown with under colour policy `policy`: the sheet's colours (0), with
// the static colours (1), or the halftone palette (2 and 3, and true colour's unused table). False
// for any other policy, and for 0 and 1 without `sheet_colours`.
bool PolicyColours(std::int32_t policy, const common::RgbQuad* sheet_colours,
                   common::RgbQuad (&colours)[256]);

}  // namespace tamblin::display
