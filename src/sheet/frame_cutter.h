#pragma once

#include <cstdint>

namespace tamblin::picture {
struct PicStruct;
}

namespace tamblin::sheet {

// Cuts the bordered frames out of a loaded frame sheet (one frame node, 8-bit pixels, rows
// top-down, key colour already at index 0) and turns the picture into the animation: one node
// per frame, stored plain or packed (`pack` non-zero), rows in the surfaces' order given by
// `orientation` (+1 bottom-up, -1 top-down). A failure has shown its error box.
int CutFrames(picture::PicStruct* pic, std::int32_t pack, std::int32_t orientation);

}  // namespace tamblin::sheet
