#pragma once

#include <cstdint>
#include <span>

#include "picture/decoded_picture.h"
#include "picture/image.h"
#include "picture/pic_struct.h"
#include "picture/picture_format.h"

namespace tamblin::picture {

// Loads a picture file, read by the format its name's ending asks for (picture_formats.h), as
// an 8-bit picture of one frame: a file of several frames gives its first; 24-bit pictures are
// reduced to the halftone palette. Null when
// refused: a name no format has is refused with an error box naming the path and the accepted
// endings, and a reader's refusal also shows the path in a box.
PicStruct* LoadPicture(const char* path);
// LoadPicture onto `list` instead of the program-wide list.
PicStruct* LoadPicture(PicList& list, const char* path);

// LoadPicture for a frame sheet, whose key colour is the colour of its bottom-right pixel. A
// 24-bit sheet is reduced so that every pixel of exactly the key colour becomes index 0 and no
// other pixel does (index0_transparent is set): dithered like the rest, the key would spread
// over several indices and no longer be one colour to cut the frames from.
// A file of several frames gives them all, each a frame of the picture with its duration, and
// its tags.
PicStruct* LoadFrameSheet(const char* path);
PicStruct* LoadFrameSheet(PicList& list, const char* path);

// LoadFrameSheet for the frame cutter: a file of several frames stays one picture, its frames
// laid out as its reader laid them (frame_grid.h), and `stack` gets their count, columns,
// durations and tags (a count of 1 and nothing more for a still picture). A stack in which no pixel is transparent has a key index
// that no pixel has, where one is free, so that no drawn pixel is taken for the key.
PicStruct* LoadFrameSheet(PicList& list, const char* path, const PictureRequest& request,
                          FrameStack* stack);

// LoadPicture (or, with `frame_sheet`, LoadFrameSheet) onto `list` with the formats of
// `formats` in place of PictureFormats(); with `stack`, as the LoadFrameSheet that fills one.
PicStruct* LoadPictureIn(std::span<const PictureFormat> formats, PicList& list, const char* path,
                         bool frame_sheet, const PictureRequest& request = {},
                         FrameStack* stack = nullptr);

// Puts copies of `tags` onto a picture that has none; false when memory ran out (what was
// attached stays for PicFreeTags or PicFree).
bool AttachTags(PicStruct* pic, std::span<const DecodedTag> tags);

// LoadPicture and LoadFrameSheet in true colour (PictureRequest::true_colour): 32-bit pictures,
// 0xAARRGGBB a pixel.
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
