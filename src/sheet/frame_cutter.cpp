#include "sheet/frame_cutter.h"

#include <vector>

#include "common/memory.h"
#include "common/message_box.h"
#include "picture/pic_struct.h"
#include "sheet/cut_table.h"
#include "sheet/frame_sheet_edit.h"
#include "sheet/frame_sheet_scan.h"
#include "sheet/pack_frame.h"

namespace tamblin::sheet {

namespace {

constexpr std::int32_t kMinOuterSize = 8;
constexpr std::int32_t kMaxOuterSize = 400;
// A size this far from the first frame's is not taken for a misdrawn frame: the rectangle is
// cleared and the search goes on.
constexpr std::int64_t kIgnoredSizeDifference = 1000000;

int Refuse(const char* text) {
  common::ErrorBox(text);
  FreeCutFrames();
  return 0;
}

std::int64_t Distance(std::int32_t a, std::int32_t b) {
  const std::int64_t d = static_cast<std::int64_t>(a) - b;
  return d < 0 ? -d : d;
}

// The first frame fixes every frame's size; these are the limits it must keep.
const char* FirstFrameRefusal(FrameSize size, std::int32_t pack) {
  if (size.w < kMinOuterSize) return "Width - Frame too small";
  if (size.h < kMinOuterSize) return "Height - Frame too small";
  if (size.w > kMaxOuterSize) return "Width - Frame too big";
  if (size.h > kMaxOuterSize) return "Height - Frame too big";
  // The outer width, border included, is held to the packed form's widest row.
  if (pack != 0 && size.w > SheetFrameDrawer().MaxPackedWidth()) {
    return "Frame too big for pack-mode please don't use '-p' option";
  }
  return nullptr;
}

}  // namespace

int CutFrames(picture::PicStruct* pic, std::int32_t pack, std::int32_t orientation) {
  ResetCutTable();
  // A record without pixels has nothing to cut; without this check a frame count of 1 with no
  // node would be followed into null.
  if (pic == nullptr || pic->frame_count <= 0 || pic->first_frame == nullptr ||
      pic->first_frame->data == nullptr) {
    common::ErrorBox("Picture is empty");
    return 0;
  }
  if (pic->frame_count > 1) {
    common::ErrorBox("Picture has more than 1 frame.");
    return 0;
  }

  std::int32_t n = 1;
  FrameSize first{0, 0};
  // Each cut frame's top-left interior pixel on the sheet, in cutting order.
  std::vector<SheetPoint> origins;
  // The first frame fixes every frame's size; a refusal has shown its box.
  const auto take_first = [&](FrameSize size) {
    first = size;
    const char* refusal = FirstFrameRefusal(size, pack);
    if (refusal == nullptr && pack != 0 &&
        !AllocPackScratch(SheetFrameDrawer().PackedBound(size.w, size.h))) {
      refusal = "Not enough memory for anim";
    }
    if (refusal != nullptr) Refuse(refusal);
    return refusal == nullptr;
  };
  // Cuts the frame at `corner` out of the sheet, leaving its pixels 0; false after a refusal.
  const auto cut = [&](SheetPoint corner, FrameSize size) {
    EraseFrameBorder(pic, corner.x, corner.y, size.w, size.h);
    origins.push_back({corner.x + 1, corner.y + 1});
    if (pack == 0) {
      std::uint8_t* buffer = AllocFrameBuffer(size.w, size.h);
      if (buffer == nullptr) {
        Refuse("Not enough memory for anim");
        return false;
      }
      CopyFrameInterior(pic, corner.x, corner.y, size.w, size.h, orientation, buffer);
    } else {
      const std::int32_t length =
          PackFrame(pic, corner.x, corner.y, size.w, size.h, orientation, PackScratch());
      if (StorePackedFrame(length) == nullptr) {
        Refuse("Not enough memory for anim");
        return false;
      }
    }
    ++n;
    return true;
  };

  std::int32_t band_start = 0;
  for (std::int32_t band_end = 0;; band_start = band_end) {
    band_end = FindBandEnd(pic, band_start);
    if (band_end == 0) break;

    for (;;) {
      // Where the frames of a band do not share a top row, the row scan's corner (the topmost
      // non-zero pixel, leftmost among equals) is the one cut first: frames are numbered by
      // their top rows, left to right among equal ones.
      const SheetPoint corner = FindCornerByRows(pic, band_start, band_end);
      if (corner.x < 0) break;
      const FrameSize size = MeasureFrame(pic, corner.x, corner.y);

      if (first.w == 0 && !take_first(size)) return 0;

      if (size.w != first.w || size.h != first.h) {
        if (Distance(size.w, first.w) >= kIgnoredSizeDifference ||
            Distance(size.h, first.h) >= kIgnoredSizeDifference) {
          ClearRect(pic, corner.x, corner.y, first.w, first.h);
          ++n;
          continue;
        }
        common::ErrorBox("Frame not same size!!");
        common::NumberBox("Framenumber:", n);
        common::NumberBox("X-Pos", corner.x);
        common::NumberBox("Y-Pos", corner.y);
        FreeCutFrames();
        return 0;
      }
      if (!cut(corner, size)) return 0;
    }
  }

  // The band that reaches the bottom row has no empty row below it to end it, and a sheet drawn
  // to its last row often ends with one: its frames are cut too. Anything else there was never
  // looked at and still is not, so that only frames are added to what such a sheet gave:
  // a shape of another size is cleared and passed over rather than refused. Everything before
  // a corner is 0 by then, so each search goes on from the last corner.
  for (SheetPoint from{0, band_start};;) {
    const SheetPoint corner = FindCornerFrom(pic, from);
    if (corner.x < 0) break;
    from = corner;
    const FrameSize size = MeasureFrame(pic, corner.x, corner.y);
    if (first.w == 0 && !take_first(size)) return 0;
    if (size.w != first.w || size.h != first.h) {
      ClearRect(pic, corner.x, corner.y, size.w, size.h);
    } else if (!cut(corner, size)) {
      return 0;
    }
  }

  if (CutFrameCount() == 0) return Refuse("No animation-frames on picture!");

  // The sheet becomes the animation: its pixels give way to the first frame.
  common::lfree(pic->first_frame->data);
  pic->width = first.w - 2;
  pic->height = first.h - 2;
  pic->frame_count = 1;
  pic->stride = pic->width;
  pic->packed = pack != 0 ? 1 : 0;
  pic->index0_transparent = 1;
  pic->first_frame->data = CutFrameAt(0);
  pic->first_frame->sheet_x = origins[0].x;
  pic->first_frame->sheet_y = origins[0].y;
  MarkCutFramesAttached(1);

  for (std::int32_t i = 1; i < CutFrameCount(); ++i) {
    picture::FrameNode* node = picture::PicAddFrame(pic);
    if (node == nullptr) return Refuse("No anim-picstruct mem");
    node->data = CutFrameAt(i);
    node->sheet_x = origins[static_cast<std::size_t>(i)].x;
    node->sheet_y = origins[static_cast<std::size_t>(i)].y;
    MarkCutFramesAttached(i + 1);
  }

  FreeCutFrames();
  return 1;
}

}  // namespace tamblin::sheet
