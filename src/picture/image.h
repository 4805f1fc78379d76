#pragma once

#include <cstdint>

namespace tamblin::picture {

// What a picture-file reader produces: size, pixels (rows top to bottom, back to back) and,
// for palette pictures, a colour map at 16 bits per component (the file's byte << 8).
// TrueColor pixels are three bytes in the order the file stores them (blue, green, red: BMP);
// TrueColorAlpha pixels are four, red, green, blue and alpha (PNG).
enum class ImageKind : std::int32_t { Bitmap = 0, Indexed = 1, TrueColor = 2, TrueColorAlpha = 3 };

struct Colormap {
  std::uint32_t capacity;
  std::uint32_t count;
  std::uint16_t* red;
  std::uint16_t* green;
  std::uint16_t* blue;
};

struct Image {
  char* name;
  ImageKind kind;
  Colormap colormap;
  std::uint32_t width;
  std::uint32_t height;
  std::uint32_t depth;
  std::uint32_t bytes_per_pixel;
  std::uint8_t* data;
  // Transparency, which only PNG pictures carry. For an Indexed image, the alpha of each
  // colour-map entry (capacity entries, 255 opaque), or null when every entry is opaque; a
  // TrueColorAlpha image keeps its alpha in the pixels.
  std::uint8_t* alpha;
  // The one colour-map index that every transparent pixel has and no opaque pixel has, once the
  // loader has given them one (KeyTransparentPixels); -1 while no pixel is known transparent.
  std::int32_t key_index;
};

// Capacity of a colour map for a depth: 2^d for d < 32, 2^31 from 32 on.
std::uint32_t DepthColors(std::uint32_t depth);

void ColormapInit(Colormap* map, std::uint32_t size);
void ColormapFree(Colormap* map);
Image* ImageNewBitmap(std::uint32_t width, std::uint32_t height);

// How a new palette or true-colour image's pixel block starts. Zeroed, so that pixels a reader
// never writes (a file cut short, run-length gaps) are 0 rather than whatever the heap held; or
// left for a reader that is certain to write every pixel of every row, which saves clearing a
// block as large as the picture only to overwrite it. Either way the bytes past the last row,
// kept for widening rows in place, start zeroed.
enum class PixelBlock { kZeroed, kOverwritten };

// `room` is the least size of the pixel block in bytes, for a reader that decodes in the block
// itself and needs more than the rows; such a reader leaves the bytes past the last row zeroed
// again when it is done.
Image* ImageNewIndexed(std::uint32_t width, std::uint32_t height, std::uint32_t depth,
                       PixelBlock block = PixelBlock::kZeroed, std::uint64_t room = 0);
Image* ImageNewTrueColor(std::uint32_t width, std::uint32_t height,
                         PixelBlock block = PixelBlock::kZeroed);
Image* ImageNewTrueColorAlpha(std::uint32_t width, std::uint32_t height,
                              PixelBlock block = PixelBlock::kZeroed, std::uint64_t room = 0);
void ImageFree(Image* image);

// Whether the constructor of `kind` would make an image of this size (of this depth, for
// Indexed), by the limits CheckPictureSize applies; shows nothing. A reader asks it of a
// header before it reads the rest of the file.
bool ImageSizeAllowed(ImageKind kind, std::uint32_t width, std::uint32_t height,
                      std::uint32_t depth);

}  // namespace tamblin::picture
