/*
 * Holds the current picture and finds the part of a new frame that departs from it. ChangedRect
 * only compares; the canvas moves on through Take, so a change that is found but not taken is
 * found again next time. Reset must come first, since it sets the pixel size and stride the others
 * rely on.
 */
#include "export/frame_canvas.h"

#include <cstring>

#include "export/png_row_bytes.h"

namespace tamblin::export_ {

namespace {

constexpr std::uint32_t kColourBits = 0x00ffffff;

}  // namespace

void FrameCanvas::Reset(std::int32_t width, std::int32_t height, PixelForm form) {
  width_ = width;
  height_ = height;
  form_ = form;
  pixel_bytes_ = BytesPerPixel(form);
  stride_ = std::int64_t{width} * pixel_bytes_;
  // The fresh canvas is all zero bytes: index 0, black, or fully transparent, depending on the
  // form.
  pixels_.assign(static_cast<std::size_t>(stride_) * static_cast<std::size_t>(height), 0);
}

bool PixelsAlike(PixelForm form, const std::uint8_t* a, const std::uint8_t* b) {
  if (form == PixelForm::kIndexed8) return *a == *b;
  // 0xff112233 and 0x00112233 differ by 0xff000000, which the mask removes for kRgb32; in kArgb32
  // they stay different.
  const std::uint32_t mask = form == PixelForm::kRgb32 ? kColourBits : ~std::uint32_t{0};
  return ((PixelWord(a, 0) ^ PixelWord(b, 0)) & mask) == 0;
}

bool FrameCanvas::RowsDiffer(const std::uint8_t* a, const std::uint8_t* b,
                             std::int32_t count) const {
  const std::size_t bytes = static_cast<std::size_t>(count) * pixel_bytes_;
  if (std::memcmp(a, b, bytes) == 0) return false;
  // Only 0x00RRGGBB rows can differ in bytes and still be alike.
  if (form_ != PixelForm::kRgb32) return true;
  for (std::int32_t i = 0; i < count; ++i) {
    if (!PixelsAlike(form_, a + 4 * i, b + 4 * i)) return true;
  }
  return false;
}

std::optional<sprite::Rect> FrameCanvas::ChangedRect(const AnimationFrame& frame,
                                                     const sprite::Rect& search) const {
  const std::int64_t offset = std::int64_t{search.x} * pixel_bytes_;
  const auto row_of_frame = [&](std::int32_t y) { return FrameRow(frame, y) + offset; };
  const auto row_of_canvas = [&](std::int32_t y) { return Row(y) + offset; };
  std::int32_t top = search.y;
  const std::int32_t end = search.y + search.h;
  while (top < end && !RowsDiffer(row_of_frame(top), row_of_canvas(top), search.w)) ++top;
  // An empty search height ends here too.
  if (top == end) return std::nullopt;
  // Row `top` is known to differ, so the upward scan stops there at the latest and needs no bound.
  std::int32_t bottom = end - 1;
  while (!RowsDiffer(row_of_frame(bottom), row_of_canvas(bottom), search.w)) --bottom;
  // Columns: each row between narrows the search for the leftmost and rightmost change only
  // where it can still widen them.
  std::int32_t left = search.w;
  // Both start values lie outside the row, and row `top` is sure to replace them.
  std::int32_t right = -1;
  for (std::int32_t y = top; y <= bottom; ++y) {
    const std::uint8_t* a = row_of_frame(y);
    const std::uint8_t* b = row_of_canvas(y);
    // If an earlier row set left to 10, this row looks at columns 0 to 9 only.
    for (std::int32_t x = 0; x < left; ++x) {
      if (!PixelsAlike(form_, a + x * pixel_bytes_, b + x * pixel_bytes_)) {
        left = x;
        break;
      }
    }
    for (std::int32_t x = search.w - 1; x > right; --x) {
      if (!PixelsAlike(form_, a + x * pixel_bytes_, b + x * pixel_bytes_)) {
        right = x;
        break;
      }
    }
  }
  // left and right count from search.x: with search.x 20, left 3 and right 7, the result starts at
  // 23 and is 5 wide.
  return sprite::Rect{search.x + left, top, right - left + 1, bottom - top + 1};
}

void FrameCanvas::Take(const AnimationFrame& frame, const sprite::Rect& rect) {
  // One byte offset serves frame and canvas, as both start at the picture's left edge; only their
  // strides may differ. The rectangle must lie inside both.
  const std::int64_t offset = std::int64_t{rect.x} * pixel_bytes_;
  const std::size_t bytes = static_cast<std::size_t>(rect.w) * pixel_bytes_;
  for (std::int32_t y = rect.y; y < rect.y + rect.h; ++y) {
    std::uint8_t* to = pixels_.data() + y * stride_ + offset;
    std::memcpy(to, FrameRow(frame, y) + offset, bytes);
    if (form_ != PixelForm::kRgb32) continue;
    for (std::int32_t x = 0; x < rect.w; ++x) {
      const std::uint32_t word = PixelWord(to, x) & kColourBits;
      std::memcpy(to + 4 * x, &word, 4);
    }
  }
}

}  // namespace tamblin::export_
