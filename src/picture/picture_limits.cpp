/*
 * Compares a picture's claimed dimensions and byte count with fixed ceilings, reporting a refusal
 * itself.
 */
#include "picture/picture_limits.h"

#include "common/message_box.h"

namespace tamblin::picture {

bool CheckPictureSize(std::uint64_t width, std::uint64_t height, std::uint64_t block_bytes) {
  // The limits are inclusive: a side of 32768 passes, 32769 fails; zero also passes.
  if (width > kMaxPictureSide || height > kMaxPictureSide || block_bytes > kMaxPixelBlockBytes) {
    common::ErrorBox("Picture too large.");
    return false;
  }
  return true;
}

}  // namespace tamblin::picture
