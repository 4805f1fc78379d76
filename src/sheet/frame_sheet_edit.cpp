/*
 * Takes frames off the sheet by writing zeros into its pixels, so that a later search for non-zero
 * pixels passes over what was already cut; the border and the interior go in separate steps, which
 * lets the interior be copied after the border is gone.
 */
#include "sheet/frame_sheet_edit.h"

#include <cstddef>
#include <cstring>

#include "picture/pic_struct.h"
#include "sprite/surface_clip.h"

namespace tamblin::sheet {

namespace {

std::uint8_t* Row(picture::PicStruct* pic, std::int32_t row) {
  return pic->first_frame->data + static_cast<std::ptrdiff_t>(row) * pic->stride;
}

}  // namespace

void EraseFrameBorder(picture::PicStruct* pic, std::int32_t x, std::int32_t y, std::int32_t w,
                      std::int32_t h) {
  // An empty size would make the last row y - 1 and the last column x - 1, both outside the
  // rectangle.
  if (w <= 0 || h <= 0) return;
  std::memset(Row(pic, y) + x, 0, static_cast<std::size_t>(w));
  std::memset(Row(pic, y + h - 1) + x, 0, static_cast<std::size_t>(w));
  for (std::int32_t row = y; row < y + h; ++row) {
    std::uint8_t* pixels = Row(pic, row);
    pixels[x] = 0;
    pixels[x + w - 1] = 0;
  }
}

void ClearRect(picture::PicStruct* pic, std::int32_t x, std::int32_t y, std::int32_t w,
               std::int32_t h) {
  // The rectangle has the first frame's size, not the one measured here, so it may reach past
  // the sheet's right or bottom edge.
  const sprite::SurfaceClip clip = sprite::ClipToSurface(x, y, w, h, pic->width, pic->height);
  if (!clip.visible) return;
  for (std::int32_t row = clip.y; row < clip.y + clip.h; ++row) {
    std::memset(Row(pic, row) + clip.x, 0, static_cast<std::size_t>(clip.w));
  }
}

void CopyFrameInterior(picture::PicStruct* pic, std::int32_t x, std::int32_t y, std::int32_t w,
                       std::int32_t h, std::int32_t orientation, std::uint8_t* buffer) {
  const std::int32_t interior_w = w - 2;
  const std::int32_t interior_h = h - 2;
  if (interior_w <= 0 || interior_h <= 0) return;
  const std::size_t bytes = static_cast<std::size_t>(interior_w);
  for (std::int32_t i = 0; i < interior_h; ++i) {
    std::uint8_t* pixels = Row(pic, y + 1 + i) + (x + 1);
    // With three interior rows and orientation +1, sheet rows i = 0, 1, 2 land in buffer rows 2,
    // 1, 0.
    const std::int32_t buffer_row = orientation < 0 ? i : interior_h - 1 - i;
    std::memcpy(buffer + static_cast<std::ptrdiff_t>(buffer_row) * interior_w, pixels, bytes);
    // Clearing has to follow the copy, row by row, since the sheet holds the only source of these
    // pixels.
    std::memset(pixels, 0, bytes);
  }
}

}  // namespace tamblin::sheet
