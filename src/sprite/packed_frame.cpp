#include "sprite/packed_frame.h"

#include <cstddef>
#include <cstring>

#include "picture/pic_struct.h"

namespace tamblin::sprite {

std::uint8_t* PackRow(const std::uint8_t* pixels, std::int32_t width, std::uint8_t* out) {
  std::uint8_t v = pixels[0];
  std::uint8_t* count = out;
  *out++ = 1;
  if (v == 0) {
    *out++ = kSkipRun;
  } else {
    *out++ = kCopyRun;
    *out++ = v;
  }
  for (std::int32_t c = 1; c < width; ++c) {
    const std::uint8_t p = pixels[c];
    if ((v == 0) == (p == 0)) {
      ++*count;
      if (p != 0) *out++ = p;
    } else {
      // The pixels change between transparent and drawn: a new run starts here.
      v = p;
      count = out;
      *out++ = 1;
      if (p == 0) {
        *out++ = kSkipRun;
      } else {
        *out++ = kCopyRun;
        *out++ = p;
      }
    }
  }
  return out;
}

std::int32_t PackFrame(picture::PicStruct* pic, std::int32_t x, std::int32_t y, std::int32_t w,
                       std::int32_t h, std::int32_t orientation, std::uint8_t* out) {
  const std::int32_t interior_w = w - 2;
  const std::int32_t interior_h = h - 2;
  if (interior_w <= 0 || interior_h <= 0) return 0;
  std::uint8_t* const sheet = pic->first_frame->data;
  const std::ptrdiff_t stride = pic->stride;
  std::uint8_t* const start = out;

  for (std::int32_t i = 0; i < interior_h; ++i) {
    const std::int32_t sheet_row = orientation < 0 ? y + 1 + i : y + h - 2 - i;
    std::uint8_t* pixel = sheet + sheet_row * stride + (x + 1);
    out = PackRow(pixel, interior_w, out);
    std::memset(pixel, 0, static_cast<std::size_t>(interior_w));
  }
  return static_cast<std::int32_t>(out - start);
}

}  // namespace tamblin::sprite
