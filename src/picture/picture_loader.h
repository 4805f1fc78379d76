#pragma once

#include <cstdint>
#include <span>

#include "picture/image.h"
#include "picture/pic_struct.h"
#include "picture/picture_format.h"

namespace tamblin::picture {

// Loads a picture file, read by the format its name's ending asks for (picture_formats.h), as
// an 8-bit picture: one frame for a still picture, and a file of several frames gives them
// with their durations and tags; 24-bit pictures are reduced to the halftone palette. Null when
// refused: a name no format has is refused with an error box naming the path and the accepted
// endings, and a reader's refusal also shows the path in a box.
PicStruct* LoadPicture(const char* path);
// LoadPicture onto `list` instead of the program-wide list.
PicStruct* LoadPicture(PicList& list, const char* path);

// LoadPicture for a frame sheet, whose key colour is the colour of its bottom-right pixel. A
// 24-bit sheet is reduced so that every pixel of exactly the key colour becomes index 0 and no
// other pixel does (index0_transparent is set): dithered like the rest, the key would spread
// over several indices and no longer be one colour to cut the frames from.
PicStruct* LoadFrameSheet(const char* path);
PicStruct* LoadFrameSheet(PicList& list, const char* path);

// How a loaded picture keeps its colours: reduced to 8 bits with one palette, or each pixel in
// its own colour and alpha (true_colour_picture.h).
enum class PictureColours : std::uint8_t { kIndexed, kTrueColour };

// LoadPicture (or, with `frame_sheet`, LoadFrameSheet) onto `list` with the formats of
// `formats` in place of PictureFormats(), in `colours`.
PicStruct* LoadPictureIn(std::span<const PictureFormat> formats, PicList& list, const char* path,
                         bool frame_sheet, PictureColours colours = PictureColours::kIndexed);

// LoadPicture and LoadFrameSheet in true colour: 32-bit pictures, 0xAARRGGBB a pixel.
PicStruct* LoadTrueColourPicture(PicList& list, const char* path);
PicStruct* LoadTrueColourFrameSheet(PicList& list, const char* path);

// The transparent pixels keyed to one index (KeyTransparentPixels, which also turns a PNG's
// true-colour image of few colours into a palette one), ImageToPic, then the halftone reduction
// of a 24-bit picture, after which transparent pixels are keyed to index 0. Consumes image.
PicStruct* ImageToPic8(Image* image);

// Converts an 8- or 24-bit image into a picture with one frame, key_index taken from the image.
// Consumes image, also on failure. The picture joins `list`, or the program-wide list.
PicStruct* ImageToPic(Image* image);
PicStruct* ImageToPic(PicList& list, Image* image);

// Spreads height rows of width pixels, stored back to back, to rows stride pixels apart, in place.
void PicWidenRows(const PicStruct* pic, std::uint8_t* data, std::int32_t bytes_per_pixel);

// Reverses the row order of the first frame's data in place.
void FlipPictureRows(PicStruct* pic);

}  // namespace tamblin::picture
