#pragma once

#include <cstdint>
#include <vector>

#include "picture/pic_struct.h"

namespace tamblin::sprite {

// A frame of a true-colour picture (bytes_per_pixel 4) as its pixels' own words, 0xAARRGGBB
// with straight alpha, rows back to back in the order the frame stores them (the surfaces'
// order), whichever form, plain or packed, it is kept in. Drawing loses the alpha, which the
// onion skin and the frame writers need. Empty for no frame or a picture of another depth.
std::vector<std::uint32_t> FrameWords32(const picture::PicStruct& pic,
                                        const picture::FrameNode* frame);

}  // namespace tamblin::sprite
