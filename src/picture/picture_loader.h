#pragma once

#include <cstdint>

#include "picture/image.h"
#include "picture/pic_struct.h"

namespace tamblin::picture {

// Which reader a file name asks for: its last three characters, exactly "PCX" or "pcx", "BMP"
// or "bmp", "PNG" or "png" (letter case matters: "Pcx" is none of them).
enum class PictureFormat { Unknown, Pcx, Bmp, Png };
PictureFormat PictureFormatOf(const char* path);

// Runs the reader the name asks for; null for an unknown name (no message) or a refused file
// (the reader's own message, if any).
Image* ReadPicture(const char* path);

// The name endings LoadPicture accepts, as the refusal of another name lists them.
inline constexpr char kAcceptedPictureEndings[] = "PCX, pcx, BMP, bmp, PNG or png";

// Loads a PCX, BMP or PNG file, chosen by the last three characters of path ("PCX", "pcx",
// "BMP", "bmp", "PNG", "png"), as an 8-bit picture with one frame; 24-bit pictures are reduced
// to the halftone palette. Null when refused: a name with another ending is refused with an
// error box naming the path and the accepted endings, and a reader's refusal also shows the
// path in a box.
PicStruct* LoadPicture(const char* path);
// LoadPicture onto `list` instead of the program-wide list.
PicStruct* LoadPicture(PicList& list, const char* path);

// LoadPicture for a frame sheet, whose key colour is the colour of its bottom-right pixel. A
// 24-bit sheet is reduced so that every pixel of exactly the key colour becomes index 0 and no
// other pixel does (index0_transparent is set): dithered like the rest, the key would spread
// over several indices and no longer be one colour to cut the frames from.
PicStruct* LoadFrameSheet(const char* path);
PicStruct* LoadFrameSheet(PicList& list, const char* path);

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
