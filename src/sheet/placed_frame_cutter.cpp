/*
 * Cuts frames whose places are already known out of a sheet of either pixel depth and makes the
 * picture into the animation. Every frame is first built in a buffer of its own while the sheet is
 * only read, so placements that overlap each get their full pixels. Then the sheet's pixels are
 * freed and the buffers pass to frame nodes one by one. MadeFrames owns the buffers in between,
 * which lets any early return drop those that no node has taken.
 */
#include "sheet/placed_frame_cutter.h"

#include <cstddef>
#include <cstring>
#include <vector>

#include "common/memory.h"
#include "common/message_box.h"
#include "picture/pic_struct.h"
#include "sheet/pack_frame.h"
#include "sprite/frame_drawer_for.h"

namespace tamblin::sheet {

namespace {

// Frame buffers made so far; those not yet attached to a node are freed when it goes.
class MadeFrames {
 public:
  ~MadeFrames() {
    // Buffers below attached_ belong to nodes, and freeing them here would leave those nodes with
    // dangling pixels.
    for (std::size_t i = attached_; i < buffers_.size(); ++i) common::lfree(buffers_[i]);
  }
  bool Add(std::uint8_t* buffer) {
    if (buffer == nullptr) return false;
    buffers_.push_back(buffer);
    return true;
  }
  std::size_t size() const { return buffers_.size(); }
  std::uint8_t* at(std::size_t i) const { return buffers_[i]; }
  // Takes the total attached so far, not an increment; buffers are attached in the order they were
  // added.
  void MarkAttached(std::size_t count) { attached_ = count; }

 private:
  std::vector<std::uint8_t*> buffers_;
  std::size_t attached_ = 0;
};

// The frame as a plain canvas: transparent, with the rectangle copied to its place, rows in
// surface order.
// Transparent is 0 in both depths: index 0, and alpha 0.
void DrawCanvas(const picture::PicStruct* pic, const FramePlacement& place, std::int32_t canvas_w,
                std::int32_t canvas_h, std::int32_t orientation, std::uint8_t* canvas) {
  const std::size_t pixel = static_cast<std::size_t>(pic->bytes_per_pixel);
  const std::size_t row_bytes = static_cast<std::size_t>(canvas_w) * pixel;
  const bool whole = place.w == canvas_w && place.h == canvas_h;
  // A rectangle as large as the canvas overwrites every byte, so clearing is needed only for a
  // smaller one.
  if (!whole) std::memset(canvas, 0, row_bytes * static_cast<std::size_t>(canvas_h));
  const std::uint8_t* sheet = pic->first_frame->data;
  const std::size_t stride = static_cast<std::size_t>(pic->stride) * pixel;
  for (std::int32_t r = 0; r < place.h; ++r) {
    const std::int32_t canvas_row = place.top + r;
    // For a canvas of 10 rows and a rectangle with top 2, its first row is stored as row 2
    // top-down, or as row 10 - 1 - 2 = 7 bottom-up.
    const std::int32_t stored = orientation < 0 ? canvas_row : canvas_h - 1 - canvas_row;
    std::memcpy(canvas + static_cast<std::size_t>(stored) * row_bytes +
                    static_cast<std::size_t>(place.left) * pixel,
                sheet + static_cast<std::size_t>(place.y + r) * stride +
                    static_cast<std::size_t>(place.x) * pixel,
                static_cast<std::size_t>(place.w) * pixel);
  }
}

bool Refuse(const char* text) {
  common::ErrorBox(text);
  return false;
}

}  // namespace

bool CutPlacedFrames(picture::PicStruct* pic, std::span<const FramePlacement> placements,
                     std::int32_t canvas_w, std::int32_t canvas_h, std::int32_t pack,
                     std::int32_t orientation) {
  // An empty list has to stop here, since the first buffer and the first placement are used
  // unconditionally further down.
  if (pic == nullptr || pic->frame_count != 1 || pic->first_frame == nullptr ||
      pic->first_frame->data == nullptr || placements.empty() || canvas_w <= 0 || canvas_h <= 0) {
    return Refuse("Picture is empty");
  }
  const bool true_colour = pic->bytes_per_pixel == 4;
  const sprite::FrameDrawer& drawer =
      true_colour ? *sprite::FrameDrawerFor(sprite::PixelFormat::kRgb32) : SheetFrameDrawer();
  // A canvas wider than the packed form allows is stored plain instead of being refused; the
  // picture's packed flag records which form was used, for all frames alike.
  const bool packed = pack != 0 && canvas_w <= drawer.MaxPackedWidth();
  const std::size_t canvas_bytes = static_cast<std::size_t>(canvas_w) *
                                   static_cast<std::size_t>(canvas_h) *
                                   (true_colour ? std::size_t{4} : std::size_t{1});
  MadeFrames made;
  // Packed frames are drawn into one canvas and packed from there; plain ones are drawn in place.
  std::vector<std::uint8_t> canvas(packed ? canvas_bytes : 0);
  std::vector<std::uint8_t> packing(packed ? drawer.PackedBound(canvas_w, canvas_h) : 0);
  for (const FramePlacement& place : placements) {
    if (!packed) {
      auto* frame = static_cast<std::uint8_t*>(common::lmalloc(canvas_bytes));
      // The sheet has not been touched yet, so a failure here leaves the picture as it was.
      if (!made.Add(frame)) return Refuse("Not enough memory for anim");
      DrawCanvas(pic, place, canvas_w, canvas_h, orientation, frame);
      continue;
    }
    DrawCanvas(pic, place, canvas_w, canvas_h, orientation, canvas.data());
    // The canvas rows are already in surface order, so the step between them is positive: the
    // bytes of one row, 128 for a true-colour canvas 32 pixels wide.
    const std::size_t length =
        drawer.Pack(canvas.data(), static_cast<std::ptrdiff_t>(canvas_bytes / canvas_h), canvas_w,
                    canvas_h, packing.data());
    auto* frame = static_cast<std::uint8_t*>(common::lmalloc(length));
    if (!made.Add(frame)) return Refuse("Not enough memory for anim");
    // The packing buffer is used again for the next frame, so the bytes go into an allocation of
    // exactly their length.
    std::memcpy(frame, packing.data(), length);
  }

  // The sheet becomes the animation: its pixels give way to the first frame.
  common::lfree(pic->first_frame->data);
  pic->first_frame->data = made.at(0);
  // This is where the canvas's corner falls on the sheet, not the trimmed rectangle's. It can be
  // negative: x 3 with left 5 gives -2.
  pic->first_frame->sheet_x = placements[0].x - placements[0].left;
  pic->first_frame->sheet_y = placements[0].y - placements[0].top;
  made.MarkAttached(1);
  pic->width = canvas_w;
  pic->height = canvas_h;
  pic->stride = canvas_w;
  pic->packed = packed ? 1 : 0;
  pic->index0_transparent = 1;
  for (std::size_t i = 1; i < made.size(); ++i) {
    picture::FrameNode* node = picture::PicAddFrame(pic);
    // By now the sheet is gone: the frames attached so far stay with the picture, and the
    // remaining buffers are freed on return.
    if (node == nullptr) return Refuse("No anim-picstruct mem");
    node->data = made.at(i);
    node->sheet_x = placements[i].x - placements[i].left;
    node->sheet_y = placements[i].y - placements[i].top;
    // Marked only once the node holds the buffer, so that at each return a buffer has exactly one
    // owner.
    made.MarkAttached(i + 1);
  }
  return true;
}

}  // namespace tamblin::sheet
