#include "sprite/transparent_blitter.h"

#include <cstddef>
#include <cstring>

#include "sprite/surface_clip.h"

namespace tamblin::sprite {

namespace {

constexpr std::uint64_t kLow7 = 0x7f7f7f7f7f7f7f7fULL;
constexpr std::uint64_t kHigh = 0x8080808080808080ULL;

// Eight pixels at a time: the high bit of each byte of the result is set exactly where that
// byte of `v` is not 0. Adding 0x7f to the low seven bits cannot carry into the next byte.
inline std::uint64_t NonZeroHighBits(std::uint64_t v) {
  return (((v & kLow7) + kLow7) | v) & kHigh;
}

}  // namespace

void TransparentCopyRows(const std::uint8_t* src, std::uint8_t* dst, std::int32_t rows,
                         std::int32_t width, std::int32_t src_skip, std::int32_t dst_skip) {
  if (rows <= 0 || width <= 0) return;
  const std::int32_t words = width / 8;
  const std::int32_t tail = width % 8;
  for (std::int32_t row = 0; row < rows; ++row) {
    for (std::int32_t i = 0; i < words; ++i) {
      std::uint64_t pixels;
      std::memcpy(&pixels, src, 8);
      if (pixels != 0) {
        const std::uint64_t opaque = NonZeroHighBits(pixels);
        if (opaque == kHigh) {
          std::memcpy(dst, &pixels, 8);
        } else {
          // 0x80 -> 0xff in every opaque byte: (m << 8) - m is m * 255 without a multiply,
          // and with at most 1 per byte no byte borrows from its neighbour.
          const std::uint64_t ones = opaque >> 7;
          const std::uint64_t mask = (ones << 8) - ones;
          std::uint64_t under;
          std::memcpy(&under, dst, 8);
          under = (under & ~mask) | (pixels & mask);
          std::memcpy(dst, &under, 8);
        }
      }
      src += 8;
      dst += 8;
    }
    for (std::int32_t i = 0; i < tail; ++i) {
      if (src[i] != 0) dst[i] = src[i];
    }
    // No step after the last row: it could point beyond the buffers.
    if (row + 1 == rows) break;
    src += tail + src_skip;
    dst += tail + dst_skip;
  }
}

void BlitTransparentClipped(const std::uint8_t* src, std::int32_t fw, std::int32_t fh,
                            const Surface& target, std::int32_t x, std::int32_t y) {
  const SurfaceClip clip = ClipToSurface(x, y, fw, fh, target.width, target.height);
  if (!clip.visible) return;
  const std::ptrdiff_t src_offset = static_cast<std::ptrdiff_t>(clip.cut_top) * fw + clip.cut_left;
  const std::ptrdiff_t dst_offset =
      static_cast<std::ptrdiff_t>(clip.y) * target.bytes_per_row + clip.x;
  TransparentCopyRows(src + src_offset, target.pixels + dst_offset, clip.h, clip.w, fw - clip.w,
                      target.bytes_per_row - clip.w);
}

}  // namespace tamblin::sprite
