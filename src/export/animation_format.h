#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "sprite/rectangles.h"

namespace tamblin::export_ {

// How the pixels of every frame of one animation are laid out in memory.
enum class PixelForm : std::uint8_t {
  kIndexed8,  // one palette index per byte
  kRgb32,     // one 32-bit 0x00RRGGBB word per pixel (the top byte is ignored)
  kArgb32,    // one 32-bit 0xAARRGGBB word per pixel, alpha 255 opaque
};

// Bytes one pixel of the form takes in memory.
constexpr std::int32_t BytesPerPixel(PixelForm form) {
  return form == PixelForm::kIndexed8 ? 1 : 4;
}

// The largest picture the encoders take: each side up to kMaxAnimationSide, and no more than
// kMaxAnimationPixels in all, so that every buffer size fits easily in memory and in 32 bits.
inline constexpr std::int32_t kMaxAnimationSide = 16384;
inline constexpr std::int64_t kMaxAnimationPixels = std::int64_t{1} << 26;

// What stays the same for every frame: the picture's size, the pixel form and, for indexed
// frames, the colours.
struct AnimationFormat {
  std::int32_t width = 0;
  std::int32_t height = 0;
  PixelForm form = PixelForm::kIndexed8;
  // kIndexed8: red, green, blue of each of the 256 indices.
  std::array<std::uint8_t, 256 * 3> palette{};
  // kIndexed8: the index shown fully transparent, or -1 when every index is opaque.
  std::int32_t transparent_index = -1;
};

// One frame as the caller hands it over. The pixels are `height` rows of `width` pixels in the
// animation's form, top row first, `stride` bytes apart; they are read during the call only.
struct AnimationFrame {
  const void* pixels = nullptr;
  std::int64_t stride = 0;
  // How long the frame is shown, in milliseconds.
  std::uint32_t wait_ms = 0;
  // When given: the part of the picture that may differ from the frame before (the encoder
  // looks for changes only inside it and trusts that everything outside is unchanged). Clipped
  // to the picture; ignored for the first frame.
  std::optional<sprite::Rect> changed;
};

// Whether `format` is one the encoders take; false with `error` saying why.
bool CheckAnimationFormat(const AnimationFormat& format, std::string* error);

// Whether `frame` can be read as a frame of `format` (pixels given, stride large enough).
bool CheckAnimationFrame(const AnimationFormat& format, const AnimationFrame& frame,
                         std::string* error);

}  // namespace tamblin::export_
