#pragma once
// What every loaded picture must be, checked by the targets that load one: 8-bit rows of
// stride bytes, a key inside the palette, and every row byte readable, so a pixel block shorter
// than stride * height shows as an overrun.
#include <cstddef>
#include <cstdint>

#include "picture/pic_struct.h"

namespace tamblin::fuzz {

inline void CheckLoadedPicture(const picture::PicStruct& pic) {
  const picture::FrameNode* frame = pic.first_frame;
  if (frame == nullptr || frame->data == nullptr || pic.bytes_per_pixel != 1 ||
      pic.stride < pic.width || pic.stride % 4 != 0 || pic.key_index < -1 ||
      pic.key_index > 255) {
    __builtin_trap();
  }
  volatile std::uint8_t sum = 0;
  const std::size_t bytes =
      static_cast<std::size_t>(pic.stride) * static_cast<std::size_t>(pic.height);
  for (std::size_t i = 0; i < bytes; ++i) sum = sum + frame->data[i];
}

}  // namespace tamblin::fuzz
