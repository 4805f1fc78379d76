/*
 * Builds and frees the Image records that picture readers fill. Each constructor sizes its pixel
 * block through BlockBytes, has that size checked before allocating, takes a zeroed record from
 * NewRecord, then attaches the pixel block and, for Bitmap and Indexed, a colour map. A failure
 * after the record exists is undone by ImageFree, which can take a half-built record because its
 * unset pointers are null. ImageSizeAllowed repeats the size arithmetic for a bare header, so its
 * rules and those of the constructors have to change together.
 */
#include "picture/image.h"

#include <cstring>

#include "common/memory.h"
#include "common/picture_limits.h"

namespace tamblin::picture {

namespace {

// 5 becomes 8 and 8 stays 8; in 64 bits a width near 2^32 cannot wrap to 0.
std::uint64_t RoundUp4(std::uint64_t value) { return (value + 3) & ~std::uint64_t{3}; }

std::uint64_t AtLeast(std::uint64_t bytes, std::uint64_t room) {
  return bytes > room ? bytes : room;
}

Image* NewRecord(ImageKind kind, std::uint32_t width, std::uint32_t height, std::uint32_t depth,
                 std::uint32_t bytes_per_pixel) {
  auto* image = static_cast<Image*>(common::lmalloc(sizeof(Image)));
  if (image == nullptr) return nullptr;
  std::memset(image, 0, sizeof(Image));
  image->kind = kind;
  image->width = width;
  image->height = height;
  image->depth = depth;
  image->bytes_per_pixel = bytes_per_pixel;
  // 0 is a valid colour-map index, so the zeroed field would already name a transparent colour.
  image->key_index = -1;
  return image;
}

// The pixel block of `bytes`, of which the first `rows_bytes` hold the rows.
std::uint8_t* NewPixelBlock(std::uint64_t bytes, std::uint64_t rows_bytes, PixelBlock block) {
  if (block == PixelBlock::kZeroed || rows_bytes == 0) {
    return static_cast<std::uint8_t*>(common::lcalloc(static_cast<std::size_t>(bytes)));
  }
  auto* data = static_cast<std::uint8_t*>(common::lmalloc(static_cast<std::size_t>(bytes)));
  if (data != nullptr) {
    // bytes must not be below rows_bytes, or this difference wraps. BlockBytes rounds the same
    // product up and room only raises it. A 5 x 2 true-colour image has 30 bytes of rows in a
    // block of 48, so 18 are cleared here.
    std::memset(data + rows_bytes, 0, static_cast<std::size_t>(bytes - rows_bytes));
  }
  return data;
}

// Rounds up to whole bytes: depths 1 to 8 give 1 and 9 gives 2. Depth 0 also gives 1, so that the
// block size is not multiplied by zero.
std::uint32_t IndexedBytesPerPixel(std::uint32_t depth) {
  const std::uint32_t bytes = depth / 8 + (depth % 8 != 0 ? 1 : 0);
  return bytes == 0 ? 1 : bytes;
}

// The pixel block each constructor allocates. Indexed rows, and true-colour ones, are rounded up
// to 4 pixels, so that the conversion can widen them in place.
std::uint64_t BlockBytes(ImageKind kind, std::uint32_t width, std::uint32_t height,
                         std::uint32_t depth) {
  switch (kind) {
    case ImageKind::Bitmap:
      // One bit per pixel with each row padded to a whole byte: 10 pixels take 2 bytes.
      return (std::uint64_t{width} + 7) / 8 * height;
    case ImageKind::Indexed:
      return RoundUp4(width) * height * IndexedBytesPerPixel(depth);
    case ImageKind::TrueColor:
      return RoundUp4(width) * height * 3;
    case ImageKind::TrueColorAlpha:
      return RoundUp4(width) * height * 4;
  }
  return 0;
}

}  // namespace

// The room a reader may request is not counted, so a constructor given a large room can still
// refuse a size accepted here.
bool ImageSizeAllowed(ImageKind kind, std::uint32_t width, std::uint32_t height,
                      std::uint32_t depth) {
  if (!common::PictureSizeAllowed(width, height, BlockBytes(kind, width, height, depth)))
    return false;
  // The map grows with 2^depth; a forged depth must not make it gigabytes.
  return kind != ImageKind::Indexed ||
         common::PictureSizeAllowed(width, height,
                                    std::uint64_t{DepthColors(depth)} * sizeof(std::uint16_t));
}

std::uint32_t DepthColors(std::uint32_t depth) {
  // Shifting a 32-bit value by 32 or more is undefined, hence the cap; depth 8 gives 256.
  return depth >= 31 ? std::uint32_t{1} << 31 : std::uint32_t{1} << depth;
}

// The entries start unset, with count 0 saying so. The caller tests the three pointers, since no
// failure is reported here.
void ColormapInit(Colormap* map, std::uint32_t size) {
  map->count = 0;
  map->capacity = size;
  const std::size_t bytes = static_cast<std::size_t>(size) * sizeof(std::uint16_t);
  map->red = static_cast<std::uint16_t*>(common::lmalloc(bytes));
  map->green = static_cast<std::uint16_t*>(common::lmalloc(bytes));
  map->blue = static_cast<std::uint16_t*>(common::lmalloc(bytes));
}

void ColormapFree(Colormap* map) {
  common::lfree(map->red);
  common::lfree(map->green);
  common::lfree(map->blue);
  map->red = map->green = map->blue = nullptr;
}

Image* ImageNewBitmap(std::uint32_t width, std::uint32_t height) {
  const std::uint64_t bytes = BlockBytes(ImageKind::Bitmap, width, height, 1);
  if (!common::CheckPictureSize(width, height, bytes)) return nullptr;
  Image* image = NewRecord(ImageKind::Bitmap, width, height, 1, 0);
  if (image == nullptr) return nullptr;
  ColormapInit(&image->colormap, 2);
  image->data = static_cast<std::uint8_t*>(common::lcalloc(static_cast<std::size_t>(bytes)));
  Colormap& map = image->colormap;
  // One test covers all the allocations; ImageFree then releases whichever of them succeeded.
  if (map.red == nullptr || map.green == nullptr || map.blue == nullptr || image->data == nullptr) {
    ImageFree(image);
    return nullptr;
  }
  // A clear bit is white and a set bit black, so the zeroed block starts as a white picture.
  // PcxDecodeSingle inverts its one-bit data to match.
  map.red[0] = map.green[0] = map.blue[0] = 65535;
  map.red[1] = map.green[1] = map.blue[1] = 0;
  map.count = 2;
  return image;
}

Image* ImageNewIndexed(std::uint32_t width, std::uint32_t height, std::uint32_t depth,
                       PixelBlock block, std::uint64_t room) {
  const std::uint32_t bytes_per_pixel = IndexedBytesPerPixel(depth);
  // Extra room lengthens only the tail of the block; the rows stay packed from its start.
  const std::uint64_t bytes = AtLeast(BlockBytes(ImageKind::Indexed, width, height, depth), room);
  if (!common::CheckPictureSize(width, height, bytes)) return nullptr;
  // The map grows with 2^depth; a forged depth must not make it gigabytes.
  const std::uint64_t map_bytes = std::uint64_t{DepthColors(depth)} * sizeof(std::uint16_t);
  if (!common::CheckPictureSize(width, height, map_bytes)) return nullptr;
  Image* image = NewRecord(ImageKind::Indexed, width, height, depth, bytes_per_pixel);
  if (image == nullptr) return nullptr;
  // count stays 0 until the reader has stored its palette and sets it, as ReadPcxBytes does.
  ColormapInit(&image->colormap, DepthColors(depth));
  image->data = NewPixelBlock(bytes, std::uint64_t{width} * height * bytes_per_pixel, block);
  const Colormap& map = image->colormap;
  if (map.red == nullptr || map.green == nullptr || map.blue == nullptr || image->data == nullptr) {
    ImageFree(image);
    return nullptr;
  }
  return image;
}

Image* ImageNewTrueColor(std::uint32_t width, std::uint32_t height, PixelBlock block) {
  const std::uint64_t bytes = BlockBytes(ImageKind::TrueColor, width, height, 24);
  if (!common::CheckPictureSize(width, height, bytes)) return nullptr;
  Image* image = NewRecord(ImageKind::TrueColor, width, height, 24, 3);
  if (image == nullptr) return nullptr;
  image->data = NewPixelBlock(bytes, std::uint64_t{width} * height * 3, block);
  if (image->data == nullptr) {
    ImageFree(image);
    return nullptr;
  }
  return image;
}

Image* ImageNewTrueColorAlpha(std::uint32_t width, std::uint32_t height, PixelBlock block,
                              std::uint64_t room) {
  const std::uint64_t bytes =
      AtLeast(BlockBytes(ImageKind::TrueColorAlpha, width, height, 32), room);
  if (!common::CheckPictureSize(width, height, bytes)) return nullptr;
  Image* image = NewRecord(ImageKind::TrueColorAlpha, width, height, 32, 4);
  if (image == nullptr) return nullptr;
  image->data = NewPixelBlock(bytes, std::uint64_t{width} * height * 4, block);
  if (image->data == nullptr) {
    ImageFree(image);
    return nullptr;
  }
  return image;
}

void ImageFree(Image* image) {
  if (image == nullptr) return;
  common::lfree(image->name);
  image->name = nullptr;
  // The true-colour constructors allocate no colour map.
  if (image->kind != ImageKind::TrueColor && image->kind != ImageKind::TrueColorAlpha) {
    ColormapFree(&image->colormap);
  }
  // Whoever attaches an alpha table hands it over to the image, so it must come from the allocator
  // that lfree serves.
  common::lfree(image->alpha);
  common::lfree(image->data);
  common::lfree(image);
}

}  // namespace tamblin::picture
