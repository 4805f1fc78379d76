#include "sheet/pack_frame.h"

#include <cstddef>
#include <cstring>

#include "picture/pic_struct.h"
#include "sprite/frame_drawer_for.h"

namespace tamblin::sheet {

const sprite::FrameDrawer& SheetFrameDrawer() {
  return *sprite::FrameDrawerFor(sprite::PixelFormat::kIndexed8);
}

std::int32_t PackFrame(picture::PicStruct* pic, std::int32_t x, std::int32_t y, std::int32_t w,
                       std::int32_t h, std::int32_t orientation, std::uint8_t* out) {
  const std::int32_t interior_w = w - 2;
  const std::int32_t interior_h = h - 2;
  if (interior_w <= 0 || interior_h <= 0) return 0;
  const std::ptrdiff_t stride = pic->stride;
  // The interior's rows in the surfaces' order: top row first for top-down surfaces.
  const std::int32_t first = orientation < 0 ? y + 1 : y + h - 2;
  std::uint8_t* const first_row = pic->first_frame->data + first * stride + (x + 1);
  const std::ptrdiff_t row_step = orientation < 0 ? stride : -stride;
  const std::size_t length =
      SheetFrameDrawer().Pack(first_row, row_step, interior_w, interior_h, out);
  // What was packed is taken off the sheet, so the next search does not find it again.
  std::uint8_t* row = first_row;
  for (std::int32_t i = 0; i < interior_h; ++i) {
    std::memset(row, 0, static_cast<std::size_t>(interior_w));
    if (i + 1 < interior_h) row += row_step;
  }
  return static_cast<std::int32_t>(length);
}

}  // namespace tamblin::sheet
