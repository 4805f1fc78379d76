#pragma once

#include <cstdint>

#include "sprite/frame_drawer.h"

namespace tamblin::sprite {

// The pixel of an 8-bit frame that is never drawn: the frame sheet's key colour is moved to
// this index when the sheet is loaded.
inline constexpr std::uint8_t kTransparentIndex = 0;

// The frame drawer of 8-bit surfaces: plain frames through the transparent blitter, which leaves
// the target alone under kTransparentIndex, and packed frames in the run form of
// packed_frame.h, whose skip runs are exactly the stretches of kTransparentIndex.
class IndexedDrawer final : public FrameDrawer {
 public:
  PixelFormat format() const override { return PixelFormat::kIndexed8; }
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
