#pragma once

#include "picture/image.h"
#include "picture/pic_struct.h"

namespace tamblin::picture {

// A reader's image as a true-colour picture: every pixel one 32-bit word 0xAARRGGBB with
// straight alpha (bytes_per_pixel 4, depth 32), rows `stride` pixels apart (the width rounded up
// to 4, the pixels past the width transparent), one frame. Palette pictures go through their own
// colours, BMP's 24 bits and every PNG as stored, alpha as the file gives it (alpha channel,
// tRNS); nothing is matched to any palette. A `frame_sheet` whose file marks no pixel
// transparent (alpha below kOpaqueAlpha) has its key made transparent as the 8-bit load keys it:
// every pixel of the bottom-right pixel's index (palette pictures) or colour (true colour) gets
// alpha 0, so it cuts into the frames it cuts into at 8 bits. A picture whose 32-bit form would
// pass the pixel limits is refused with "Picture too large.". Consumes image, also on failure;
// the picture joins `list`.
PicStruct* ImageToTrueColourPic(PicList& list, Image* image, bool frame_sheet);

}  // namespace tamblin::picture
