#include "sprite/blit_object.h"

#include "common/wrapping.h"
#include "picture/pic_struct.h"
#include "sprite/block_copy.h"
#include "sprite/frame_drawer_for.h"
#include "sprite/rect_copy.h"

namespace tamblin::sprite {

namespace {

// Play-area row y of a rectangle h rows high, as the memory row of its first stored row.
std::int32_t MemoryRow(const Surface& surface, std::int32_t y, std::int32_t h) {
  if (surface.orientation <= 0) return y;
  return common::ClampToInt32(static_cast<std::int64_t>(surface.height) - y - h);
}

}  // namespace

FrameForm StoredForm(const picture::PicStruct& pic) {
  return pic.packed != 0 ? FrameForm::kPacked : FrameForm::kPlain;
}

void BlitObject(const DrawSurfaces& surfaces, const picture::PicStruct* pic, std::int32_t index,
                std::int32_t x, std::int32_t y) {
  if (pic == nullptr || pic->first_frame == nullptr) return;
  const picture::FrameNode* frame = pic->first_frame;
  for (std::int32_t step = 0; step < index; ++step) {
    frame = frame->next;
    if (frame == nullptr) return;
  }
  BlitFrame(surfaces, pic, frame, x, y);
}

void BlitFrame(const DrawSurfaces& surfaces, const picture::PicStruct* pic,
               const picture::FrameNode* frame, std::int32_t x, std::int32_t y) {
  if (pic == nullptr || frame == nullptr || frame->data == nullptr ||
      surfaces.draw.pixels == nullptr) {
    return;
  }
  const FrameDrawer* drawer = FrameDrawerFor(surfaces.draw.format);
  // A frame is drawn only onto a surface of its own depth: read at another, its bytes would be
  // taken for pixels of another size and read past the frame's end.
  // (Frames of 4 bytes a pixel are true colour; every other picture is cut into 8-bit frames.)
  const bool true_colour_frames = pic->bytes_per_pixel == 4;
  if (drawer == nullptr || true_colour_frames != (surfaces.draw.format == PixelFormat::kRgb32)) {
    return;
  }
  const std::int32_t row = MemoryRow(surfaces.draw, y, pic->height);
  if (StoredForm(*pic) == FrameForm::kPacked) {
    drawer->DrawPacked(frame->data, pic->width, pic->height, surfaces.draw, x, row);
  } else {
    drawer->DrawPlain(frame->data, pic->width, pic->height, surfaces.draw, x, row);
  }
}

void BlitBackground(const DrawSurfaces& surfaces, bool block_copy, std::int32_t x, std::int32_t y,
                    std::int32_t w, std::int32_t h) {
  if (surfaces.clean.pixels == nullptr || surfaces.draw.pixels == nullptr) return;
  if (block_copy) {
    BlockCopy(surfaces, x, y, w, h);
    return;
  }
  CopyRectClipped(surfaces.clean, surfaces.draw, x, MemoryRow(surfaces.clean, y, h), w, h);
}

}  // namespace tamblin::sprite
