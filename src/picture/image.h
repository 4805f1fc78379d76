#pragma once

#include <cstdint>

namespace tamblin::picture {

// What a picture-file reader produces: size, pixels (rows top to bottom, back to back) and,
// for palette pictures, a colour map at 16 bits per component (the file's byte << 8).
enum class ImageKind : std::int32_t { Bitmap = 0, Indexed = 1, TrueColor = 2 };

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

Image* ImageNewIndexed(std::uint32_t width, std::uint32_t height, std::uint32_t depth,
                       PixelBlock block = PixelBlock::kZeroed);
Image* ImageNewTrueColor(std::uint32_t width, std::uint32_t height,
                         PixelBlock block = PixelBlock::kZeroed);
void ImageFree(Image* image);

}  // namespace tamblin::picture
