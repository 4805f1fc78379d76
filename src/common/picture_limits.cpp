/*
 * Tests picture dimensions against the shared limits, with or without a box on refusal.
 */
#include "common/picture_limits.h"

#include "common/message_box.h"

namespace tamblin::common {

bool PictureSizeAllowed(std::uint64_t width, std::uint64_t height, std::uint64_t block_bytes) {
  // Limits are inclusive, and the block counts separately: 32768 x 32768 at one byte a pixel
  // passes both sides but is 1 GiB, over 256 MiB.
  return width <= kMaxPictureSide && height <= kMaxPictureSide &&
         block_bytes <= kMaxPixelBlockBytes;
}

void RefusePictureSize() { common::ErrorBox("Picture too large."); }

bool CheckPictureSize(std::uint64_t width, std::uint64_t height, std::uint64_t block_bytes) {
  if (PictureSizeAllowed(width, height, block_bytes)) return true;
  RefusePictureSize();
  return false;
}

}  // namespace tamblin::common
