/*
 * Turns a one-frame 32-bit sheet into an animation by letting the 8-bit cutter find the frames and
 * then copying their pixels from the original. CutTrueColourFrames checks the picture, and
 * FindFrames builds a key mask of one byte a pixel, cuts it and hands back only the frames' places
 * and one common size. Each interior is then copied into its own buffer, packed or plain, while
 * the sheet's pixels are still there as the source. Only after the last copy are those pixels
 * freed and the buffers passed to the picture's frame nodes.
 */
#include "sheet/true_colour_cut.h"

#include <cstddef>
#include <cstring>
#include <vector>

#include "common/memory.h"
#include "common/message_box.h"
#include "picture/pic_struct.h"
#include "picture/transparent_key.h"
#include "sheet/frame_cutter.h"
#include "sprite/frame_drawer_for.h"

namespace tamblin::sheet {

namespace {

struct CutFrame {
  std::int32_t x;  // top-left interior pixel on the sheet
  std::int32_t y;
  std::uint8_t* data = nullptr;
};

// The frames found on the mask: their interiors' places and their size; false after the
// cutter's messages.
bool FindFrames(const picture::PicStruct& sheet, std::int32_t pack, std::int32_t orientation,
                std::vector<CutFrame>* frames, std::int32_t* w, std::int32_t* h) {
  // The mask belongs to this list, which is freed on both ways out; only copied numbers leave the
  // function.
  picture::PicList scratch;
  picture::PicStruct* mask = picture::PicCreate(scratch, sheet.name != nullptr ? sheet.name : "");
  picture::FrameNode* node = mask != nullptr ? picture::PicAddFrame(mask) : nullptr;
  const std::size_t stride = static_cast<std::size_t>(sheet.stride);
  const std::size_t height = static_cast<std::size_t>(sheet.height);
  if (node != nullptr) node->data = static_cast<std::uint8_t*>(common::lmalloc(stride * height));
  if (node == nullptr || node->data == nullptr) {
    picture::PicListFree(scratch);
    common::ErrorBox("Not enough memory for anim");
    return false;
  }
  const std::uint8_t* pixels = sheet.first_frame->data;
  // Stride counts pixels here, so byte 4 * i of the sheet and byte i of the mask belong to the
  // same pixel, row padding included: pixel 10 is read at byte 40.
  for (std::size_t i = 0; i < stride * height; ++i) {
    node->data[i] = SheetPixelIsKey32(pixels + 4 * i) ? 0 : 1;
  }
  mask->width = sheet.width;
  mask->height = sheet.height;
  mask->stride = sheet.stride;
  mask->bytes_per_pixel = 1;
  mask->depth = 8;
  const bool cut = CutFrames(mask, pack, orientation) != 0;
  // A successful cut has replaced the mask's sheet size with the size of one frame, so the size is
  // read after it.
  if (cut) {
    *w = mask->width;
    *h = mask->height;
    for (const picture::FrameNode* frame = mask->first_frame; frame != nullptr;
         frame = frame->next) {
      frames->push_back({frame->sheet_x, frame->sheet_y});
    }
  }
  picture::PicListFree(scratch);
  return cut;
}

// The starting index marks ownership: earlier buffers already hang on the picture's nodes and must
// not be freed here.
void FreeFrames(std::vector<CutFrame>& frames, std::size_t from) {
  for (std::size_t i = from; i < frames.size(); ++i) common::lfree(frames[i].data);
}

}  // namespace

bool SheetPixelIsKey32(const std::uint8_t* pixel) {
  std::uint32_t argb;
  std::memcpy(&argb, pixel, sizeof argb);
  return (argb >> 24) < picture::kOpaqueAlpha;
}

int CutTrueColourFrames(picture::PicStruct* pic, std::int32_t pack, std::int32_t orientation) {
  if (pic == nullptr || pic->frame_count <= 0 || pic->first_frame == nullptr ||
      pic->first_frame->data == nullptr || pic->bytes_per_pixel != 4) {
    common::ErrorBox("Picture is empty");
    return 0;
  }
  if (pic->frame_count > 1) {
    common::ErrorBox("Picture has more than 1 frame.");
    return 0;
  }
  std::vector<CutFrame> frames;
  std::int32_t w = 0;
  std::int32_t h = 0;
  if (!FindFrames(*pic, pack, orientation, &frames, &w, &h)) return 0;

  const sprite::FrameDrawer& drawer = *sprite::FrameDrawerFor(sprite::PixelFormat::kRgb32);
  const std::size_t row_bytes = static_cast<std::size_t>(w) * 4;
  const std::ptrdiff_t sheet_row = static_cast<std::ptrdiff_t>(pic->stride) * 4;
  const std::uint8_t* sheet = pic->first_frame->data;
  std::vector<std::uint8_t> packing(pack != 0 ? drawer.PackedBound(w, h) : 0);
  for (std::size_t i = 0; i < frames.size(); ++i) {
    CutFrame& frame = frames[i];
    // The interior's rows in the surfaces' order: top row first for top-down surfaces.
    const std::int32_t first = orientation < 0 ? frame.y : frame.y + h - 1;
    const std::uint8_t* first_row = sheet + static_cast<std::ptrdiff_t>(first) * sheet_row +
                                    static_cast<std::ptrdiff_t>(frame.x) * 4;
    // With h = 16 and frame.y = 10, a negative orientation reads rows 10 to 25 downward; otherwise
    // reading starts at row 25 and steps back to 10.
    const std::ptrdiff_t step = orientation < 0 ? sheet_row : -sheet_row;
    if (pack != 0) {
      const std::size_t length = drawer.Pack(first_row, step, w, h, packing.data());
      frame.data = static_cast<std::uint8_t*>(common::lmalloc(length));
      if (frame.data != nullptr) std::memcpy(frame.data, packing.data(), length);
    } else {
      frame.data =
          static_cast<std::uint8_t*>(common::lmalloc(row_bytes * static_cast<std::size_t>(h)));
      if (frame.data != nullptr) {
        const std::uint8_t* row = first_row;
        for (std::int32_t r = 0; r < h; ++r) {
          std::memcpy(frame.data + row_bytes * static_cast<std::size_t>(r), row, row_bytes);
          // No step after the last row: going upward in a frame at row 0, it would form a pointer
          // before the sheet's buffer.
          if (r + 1 < h) row += step;
        }
      }
    }
    if (frame.data == nullptr) {
      FreeFrames(frames, 0);
      common::ErrorBox("Not enough memory for anim");
      return 0;
    }
  }
  // The sheet becomes the animation: its pixels give way to the first frame.
  common::lfree(pic->first_frame->data);
  pic->first_frame->data = frames[0].data;
  pic->first_frame->sheet_x = frames[0].x;
  pic->first_frame->sheet_y = frames[0].y;
  pic->width = w;
  pic->height = h;
  // The copied rows have no padding, so the stride equals the width; bytes_per_pixel stays 4, by
  // which BlitFrame accepts only 32-bit surfaces.
  pic->stride = w;
  pic->packed = pack != 0 ? 1 : 0;
  pic->index0_transparent = 1;
  for (std::size_t i = 1; i < frames.size(); ++i) {
    picture::FrameNode* node = picture::PicAddFrame(pic);
    if (node == nullptr) {
      FreeFrames(frames, i);
      common::ErrorBox("No anim-picstruct mem");
      return 0;
    }
    node->data = frames[i].data;
    node->sheet_x = frames[i].x;
    node->sheet_y = frames[i].y;
  }
  return 1;
}

}  // namespace tamblin::sheet
