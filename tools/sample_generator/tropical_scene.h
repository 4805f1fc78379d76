#pragma once

#include "picture_writers/picture_data.h"

namespace tamblin::samples {

using picture_writers::IndexedPicture;
using picture_writers::Rgb;
using picture_writers::RgbPicture;

// The background Tropen.bmp: 640 x 480, sky, sun, sea, beach and a palm tree.
RgbPicture MakeTropicalScene();

}  // namespace tamblin::samples
