#pragma once

#include <cstdint>

#include "sprite/frame_drawer.h"

namespace tamblin::picture {
struct PicStruct;
}

namespace tamblin::sheet {

// The drawer whose packed form the cutters pack frames into: frame sheets are 8-bit pictures.
const sprite::FrameDrawer& SheetFrameDrawer();

// Packs the interior ((W - 2) x (H - 2) pixels) of the frame whose border's top-left corner is
// (x, y) on the sheet into `out`, which must hold SheetFrameDrawer().PackedBound(W, H) bytes, and
// sets every sheet pixel read to 0. Rows go in the order `orientation` gives. Returns the bytes
// written. The caller has checked that the rectangle lies on the sheet and that W is at most
// the drawer's MaxPackedWidth().
std::int32_t PackFrame(picture::PicStruct* pic, std::int32_t x, std::int32_t y, std::int32_t w,
                       std::int32_t h, std::int32_t orientation, std::uint8_t* out);

}  // namespace tamblin::sheet
