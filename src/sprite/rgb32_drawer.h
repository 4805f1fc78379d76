#pragma once

#include <cstdint>

#include "sprite/frame_drawer.h"

namespace tamblin::sprite {

// The frame drawer of 32-bit surfaces. Frames hold 0xAARRGGBB pixels with straight alpha: alpha
// 0 is never drawn, 255 replaces the surface pixel, anything between is blended over it
// (alpha_blend.h). The packed form is that of packed_frame32.h.
class Rgb32Drawer final : public FrameDrawer {
 public:
  PixelFormat format() const override { return PixelFormat::kRgb32; }
  void DrawPlain(const std::uint8_t* frame, std::int32_t fw, std::int32_t fh, const Surface& target,
                 std::int32_t x, std::int32_t y) const override;
  void DrawPacked(const std::uint8_t* frame, std::int32_t fw, std::int32_t fh,
                  const Surface& target, std::int32_t x, std::int32_t y) const override;
  std::int32_t MaxPackedWidth() const override;
  std::size_t PackedBound(std::int32_t w, std::int32_t h) const override;
  std::size_t Pack(const std::uint8_t* first_row, std::ptrdiff_t row_step, std::int32_t w,
                   std::int32_t h, std::uint8_t* out) const override;
};

}  // namespace tamblin::sprite
