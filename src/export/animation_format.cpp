/*
 * Validates an animation's format and its single frames. Both checks stop at the first problem,
 * write a sentence about it to *error and return false; on success *error is left as it was. The
 * caller must pass a valid error pointer, and should check the format first, because the frame
 * check takes the width and pixel form from it as given.
 */
#include "export/animation_format.h"

namespace tamblin::export_ {

bool CheckAnimationFormat(const AnimationFormat& format, std::string* error) {
  if (format.width < 1 || format.height < 1 || format.width > kMaxAnimationSide ||
      format.height > kMaxAnimationSide) {
    *error = "the picture is " + std::to_string(format.width) + " x " +
             std::to_string(format.height) + "; each side may be 1 to " +
             std::to_string(kMaxAnimationSide) + " pixels";
    return false;
  }
  // Sides that each pass may still make too large a picture together; the product is formed in 64
  // bits so that it cannot overflow before the comparison.
  if (std::int64_t{format.width} * format.height > kMaxAnimationPixels) {
    *error = "the picture has more than " + std::to_string(kMaxAnimationPixels) + " pixels";
    return false;
  }
  // An enum class variable can hold a value outside its named ones, for instance after a cast, so
  // the form is compared with each accepted one.
  if (format.form != PixelForm::kIndexed8 && format.form != PixelForm::kRgb32 &&
      format.form != PixelForm::kArgb32) {
    *error = "unknown pixel form";
    return false;
  }
  if (format.transparent_index < -1 || format.transparent_index > 255) {
    *error = "the transparent index is " + std::to_string(format.transparent_index) +
             ", not -1 or 0 to 255";
    return false;
  }
  return true;
}

bool CheckAnimationFrame(const AnimationFormat& format, const AnimationFrame& frame,
                         std::string* error) {
  if (frame.pixels == nullptr) {
    *error = "a frame without pixels";
    return false;
  }
  // Rows may run bottom-up (a negative stride) as long as they do not overlap.
  const std::int64_t row_bytes = std::int64_t{format.width} * BytesPerPixel(format.form);
  // Only the distance between rows matters, not its sign: for rows of 40 bytes, strides of 40, 44
  // and -40 pass, while 39, 0 and -39 fail.
  if (frame.stride < row_bytes && frame.stride > -row_bytes) {
    *error = "a frame's rows are " + std::to_string(frame.stride) +
             " bytes apart, fewer than the " + std::to_string(row_bytes) + " bytes of one row";
    return false;
  }
  return true;
}

}  // namespace tamblin::export_
