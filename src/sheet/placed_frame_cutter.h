#pragma once

#include <cstdint>
#include <span>

#include "sheet/frame_placement.h"

namespace tamblin::picture {
struct PicStruct;
}

namespace tamblin::sheet {

// Cuts the placed frames out of a loaded sheet (one frame node, rows top-down; 8-bit pixels with
// the key colour at index 0, or true-colour ones, whose frames the 32-bit drawer packs) and
// turns the picture into the animation: one node per placement, in the span's order, each a
// canvas_w x canvas_h frame that is transparent where its rectangle does not reach, rows in the
// order `orientation` gives. Frames are packed when `pack` is set and the
// canvas is at most as wide as the packed form holds, plain otherwise. The sheet is only read: on
// failure (false, after an error box) the picture is as it was. The caller has checked that every
// rectangle lies on the sheet and inside the canvas, and that there is at least one.
bool CutPlacedFrames(picture::PicStruct* pic, std::span<const FramePlacement> placements,
                     std::int32_t canvas_w, std::int32_t canvas_h, std::int32_t pack,
                     std::int32_t orientation);

}  // namespace tamblin::sheet
