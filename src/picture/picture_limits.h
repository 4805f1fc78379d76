#pragma once

#include <cstdint>

namespace tamblin::picture {

// Largest side and pixel block a reader will allocate for: far beyond any frame sheet, and small
// enough that a forged header cannot make a tiny file claim gigabytes.
inline constexpr std::uint32_t kMaxPictureSide = 32768;
inline constexpr std::uint64_t kMaxPixelBlockBytes = std::uint64_t{256} << 20;

// True when a picture of this size and pixel block may be allocated; otherwise shows
// "Picture too large." and returns false.
bool CheckPictureSize(std::uint64_t width, std::uint64_t height, std::uint64_t block_bytes);

}  // namespace tamblin::picture
