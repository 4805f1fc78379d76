#pragma once

#include <cstdint>

namespace tamblin::picture {
struct PicStruct;
}

namespace tamblin::sheet {

// Changes to a frame sheet while frames are cut out of it (sheet coordinates as in
// frame_sheet_scan.h). Each takes the outer rectangle of a frame, border included.

// Sets the four border lines of the W x H rectangle at (x, y) to 0. The rectangle lies on the
// sheet (it was measured there).
void EraseFrameBorder(picture::PicStruct* pic, std::int32_t x, std::int32_t y, std::int32_t w,
                      std::int32_t h);

// Sets every pixel of the rectangle that lies on the sheet to 0.
void ClearRect(picture::PicStruct* pic, std::int32_t x, std::int32_t y, std::int32_t w,
               std::int32_t h);

// Copies the interior ((W - 2) x (H - 2) pixels) into `buffer`, rows back to back, in the
// surfaces' row order: top interior row first when `orientation` is negative, bottom row first
// otherwise. Every copied sheet pixel is set to 0.
void CopyFrameInterior(picture::PicStruct* pic, std::int32_t x, std::int32_t y, std::int32_t w,
                       std::int32_t h, std::int32_t orientation, std::uint8_t* buffer);

}  // namespace tamblin::sheet
