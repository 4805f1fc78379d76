#pragma once

#include <cstdint>

namespace tamblin::picture {
struct PicStruct;
}

namespace tamblin::sheet {

// Whether a pixel of a true-colour sheet (0xAARRGGBB) is one that the 8-bit load keys to index
// 0: the searches for frames and for empty cells take it for the sheet's background.
bool SheetPixelIsKey32(const std::uint8_t* pixel);

// CutFrames for a true-colour sheet (bytes_per_pixel 4): the frames are found on the sheet's
// mask of key pixels by the 8-bit cutter, with all of its limits and messages, so a sheet gives
// the frames it gives at 8 bits; each frame's interior is then copied from the sheet in its own
// colours and alpha, plain or in the packed form of the 32-bit drawer. On failure the sheet is
// left as it was.
int CutTrueColourFrames(picture::PicStruct* pic, std::int32_t pack, std::int32_t orientation);

}  // namespace tamblin::sheet
