#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "export/animation_format.h"
#include "sprite/rectangles.h"

namespace tamblin::export_ {

// The picture as the frames so far have left it, one copy in the animation's pixel form with
// rows back to back: what each new frame is compared with, and what frames are encoded from.
// 0x00RRGGBB words are kept with their top byte cleared, so a frame that differs only in the
// byte the form ignores is no change.
class FrameCanvas {
 public:
  void Reset(std::int32_t width, std::int32_t height, PixelForm form);

  // The smallest rectangle inside `search` (which lies on the canvas) holding every pixel in
  // which `frame` differs from the canvas; none when they are alike there.
  std::optional<sprite::Rect> ChangedRect(const AnimationFrame& frame,
                                          const sprite::Rect& search) const;

  // Copies `rect` of `frame` onto the canvas.
  void Take(const AnimationFrame& frame, const sprite::Rect& rect);

  // The canvas as a frame, to compare with or copy from.
  AnimationFrame View() const { return {pixels_.data(), stride_, 0, std::nullopt}; }

  std::int32_t width() const { return width_; }
  std::int32_t height() const { return height_; }
  std::int64_t stride() const { return stride_; }
  const std::uint8_t* pixels() const { return pixels_.data(); }
  const std::uint8_t* Row(std::int32_t y) const { return pixels_.data() + y * stride_; }

 private:
  bool RowsDiffer(const std::uint8_t* a, const std::uint8_t* b, std::int32_t count) const;

  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  PixelForm form_ = PixelForm::kIndexed8;
  std::int32_t pixel_bytes_ = 1;
  std::int64_t stride_ = 0;
  std::vector<std::uint8_t> pixels_;
};

// Whether two pixels of `form` look alike: 0x00RRGGBB words are compared without their top
// byte.
bool PixelsAlike(PixelForm form, const std::uint8_t* a, const std::uint8_t* b);

// The row `y` of a frame handed over by the caller.
inline const std::uint8_t* FrameRow(const AnimationFrame& frame, std::int64_t y) {
  return static_cast<const std::uint8_t*>(frame.pixels) + y * frame.stride;
}

}  // namespace tamblin::export_
