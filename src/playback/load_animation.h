#pragma once

#include <cstdint>

namespace tamblin::picture {
struct PicStruct;
}

namespace tamblin::playback {

// Loads the frame sheet `anim_file` of the play state, maps it to the halftone palette under
// colour policy 2, moves its key colour to index 0, cuts the frames (packed in pack mode),
// resolves a negative last frame, and loads the background, whose stride and height then fix
// the area size. 1 on success; 0 after the failing step's message (none for a file name whose
// extension no reader takes).
std::int32_t LoadAnimation();

// Moves the key colour of a one-frame picture (rows top-down), the index of its bottom-right
// pixel, to index 0: the key and 0 trade places in every pixel and in the colour table, so the
// picture looks the same. The key before the swap goes to the play state's
// `transparent_index`.
void SwapTransparentIndex(picture::PicStruct* pic);

}  // namespace tamblin::playback
