/*
 * Forwards the drawer interface for 8-bit surfaces to free routines, keeping no state. Pack's
 * output records neither width nor height, so DrawPacked must get the same dimensions the frame
 * was packed with.
 */
#include "sprite/indexed_drawer.h"

#include "sprite/packed_frame.h"
#include "sprite/transparent_blitter.h"

namespace tamblin::sprite {

// The row routines test for zero bytes directly, eight at a time: they are this drawer's.
static_assert(kTransparentIndex == 0);

void IndexedDrawer::DrawPlain(const std::uint8_t* frame, std::int32_t fw, std::int32_t fh,
                              const Surface& target, std::int32_t x, std::int32_t y) const {
  BlitTransparentClipped(frame, fw, fh, target, x, y);
}

void IndexedDrawer::DrawPacked(const std::uint8_t* frame, std::int32_t fw, std::int32_t fh,
                               const Surface& target, std::int32_t x, std::int32_t y) const {
  BlitPackedClipped(frame, fw, fh, target, x, y);
}

std::int32_t IndexedDrawer::MaxPackedWidth() const { return kMaxPackedWidth; }

std::size_t IndexedDrawer::PackedBound(std::int32_t w, std::int32_t h) const {
  // A lone drawn pixel costs 3 bytes, hence 24 for 4 x 2.
  return PackedSizeBound(w, h);
}

std::size_t IndexedDrawer::Pack(const std::uint8_t* first_row, std::ptrdiff_t row_step,
                                std::int32_t w, std::int32_t h, std::uint8_t* out) const {
  // PackRow reads a first pixel even at w 0, and a run over 255 would wrap its one-byte count.
  return PackRows(first_row, row_step, w, h, out);
}

}  // namespace tamblin::sprite
