#pragma once

#include <cstddef>
#include <cstdint>

#include "sprite/surface.h"

namespace tamblin::sprite {

// How a cut frame's pixels are stored: plain rows back to back, or the packed run form of the
// frame drawer of its depth.
enum class FrameForm : std::uint8_t {
  kPlain,
  kPacked,
};

// Draws and packs the frames of one pixel format. A frame is `fw` x `fh` pixels whose rows are
// stored in the target surface's row order; (x, y) is the place of its first stored row's first
// pixel on the target, in memory rows, and whatever falls off the target is clipped. The drawer
// decides which pixels are transparent and owns the packed form of its frames: it is the one
// that writes the form and the one that reads it. Each draw is one call for the whole frame,
// with the clipping decided once before the row loops.
class FrameDrawer {
 public:
  virtual ~FrameDrawer() = default;

  virtual PixelFormat format() const = 0;

  // A frame of plain rows, `fw` pixels each, back to back.
  virtual void DrawPlain(const std::uint8_t* frame, std::int32_t fw, std::int32_t fh,
                         const Surface& target, std::int32_t x, std::int32_t y) const = 0;
  // A frame in the drawer's packed form.
  virtual void DrawPacked(const std::uint8_t* frame, std::int32_t fw, std::int32_t fh,
                          const Surface& target, std::int32_t x, std::int32_t y) const = 0;

  // The widest frame row the packed form can hold, in pixels.
  virtual std::int32_t MaxPackedWidth() const = 0;
  // The most bytes the packed form of a w x h frame can take.
  virtual std::size_t PackedBound(std::int32_t w, std::int32_t h) const = 0;
  // Packs `h` rows of `w` pixels (1 to MaxPackedWidth()) into `out`, which holds PackedBound(w,
  // h) bytes, and returns the bytes written. The rows are taken in the order they are to be
  // stored: the first at `first_row`, each next one `row_step` bytes on (negative to walk up).
  virtual std::size_t Pack(const std::uint8_t* first_row, std::ptrdiff_t row_step, std::int32_t w,
                           std::int32_t h, std::uint8_t* out) const = 0;
};

}  // namespace tamblin::sprite
