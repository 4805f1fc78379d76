#pragma once

#include <cstdint>

namespace tamblin::common {

// Largest side and pixel block a reader will allocate for: far beyond any frame sheet, and small
// enough that a forged header cannot make a tiny file claim gigabytes.
inline constexpr std::uint32_t kMaxPictureSide = 32768;
inline constexpr std::uint64_t kMaxPixelBlockBytes = std::uint64_t{256} << 20;

// The largest picture file a reader opens, whatever its format: twice the largest file that a
// picture within those limits needs. That is a PCX, or an RLE8 BMP, whose 256 MiB of pixels are
// all runs of one (two bytes each): 512 MiB. An uncompressed BMP holds at most its 256 MiB of
// rows, and a PNG's image data inflates to at most 256 MiB, so its file, stored uncompressed, is
// hardly larger.
inline constexpr std::uint64_t kMaxPictureFileBytes = std::uint64_t{1} << 30;

// Whether a picture of this size and pixel block may be allocated; shows nothing.
bool PictureSizeAllowed(std::uint64_t width, std::uint64_t height, std::uint64_t block_bytes);

// Shows "Picture too large.".
void RefusePictureSize();

// True when a picture of this size and pixel block may be allocated; otherwise shows
// "Picture too large." and returns false.
bool CheckPictureSize(std::uint64_t width, std::uint64_t height, std::uint64_t block_bytes);

}  // namespace tamblin::common
