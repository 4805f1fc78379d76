#pragma once

#include <cstdint>

#include "picture/image.h"
#include "picture/pic_struct.h"

namespace tamblin::picture {

// Loads a PCX or BMP file, chosen by the last three characters of path ("PCX", "pcx", "BMP",
// "bmp"), as an 8-bit picture with one frame; 24-bit pictures are reduced to the halftone
// palette. Null when refused; a reader's refusal also shows the path in an error box.
PicStruct* LoadPicture(const char* path);

// ImageToPic, then the halftone reduction of a 24-bit picture. Consumes image.
PicStruct* ImageToPic8(Image* image);

// Converts an 8- or 24-bit image into a picture with one frame. Consumes image, also on failure.
PicStruct* ImageToPic(Image* image);

// Spreads height rows of width pixels, stored back to back, to rows stride pixels apart, in place.
void PicWidenRows(const PicStruct* pic, std::uint8_t* data, std::int32_t bytes_per_pixel);

}  // namespace tamblin::picture
