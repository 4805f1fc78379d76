#pragma once

#include "sprite/frame_drawer.h"

namespace tamblin::sprite {

// The drawer of frames on surfaces of `format`; null for a format that no drawer draws yet.
const FrameDrawer* FrameDrawerFor(PixelFormat format);

}  // namespace tamblin::sprite
