#pragma once

#include "picture_data.h"

namespace tamblin::samples {

// The background Tropen.bmp: 640 x 480, sky, sun, sea, beach and a palm tree.
RgbPicture MakeTropicalScene();

}  // namespace tamblin::samples
