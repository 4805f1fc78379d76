#pragma once

#include <cstdint>

#include "picture/decoded_picture.h"

namespace tamblin::picture {
struct PicStruct;
}

namespace tamblin::animation {

// Cuts a sheet whose file brought frames of its own (an `.aseprite` file), laid out in the one
// picture in the stack's columns (picture/frame_grid.h), into those frames, as the rectangles of
// a sheet description are cut, and gives the animation their durations and the file's tags. False after an error box
// naming `path`; the picture keeps its sheet then.
bool CutStackedFrames(picture::PicStruct* pic, const char* path, const picture::FrameStack& stack,
                      std::int32_t pack, std::int32_t orientation);

}  // namespace tamblin::animation
