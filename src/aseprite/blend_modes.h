#pragma once

#include <cstdint>

namespace tamblin::aseprite {

// A pixel with straight (not premultiplied) alpha, 0 .. 255 per channel.
struct Rgba {
  std::uint8_t r;
  std::uint8_t g;
  std::uint8_t b;
  std::uint8_t a;
  bool operator==(const Rgba&) const = default;
};

// The layer blend modes of `.aseprite` files, numbered as the files store them.
enum class BlendMode : std::uint8_t {
  kNormal = 0,
  kMultiply = 1,
  kScreen = 2,
  kOverlay = 3,
  kDarken = 4,
  kLighten = 5,
  kColorDodge = 6,
  kColorBurn = 7,
  kHardLight = 8,
  kSoftLight = 9,
  kDifference = 10,
  kExclusion = 11,
  kHue = 12,
  kSaturation = 13,
  kColor = 14,
  kLuminosity = 15,
  kAddition = 16,
  kSubtract = 17,
  kDivide = 18,
};
inline constexpr int kBlendModeCount = 19;

// "normal", "multiply", ... "divide": the mode's name in lower case, words apart.
const char* BlendModeName(BlendMode mode);

// The mode applied to one pixel: `source` drawn over `backdrop` at `opacity` (0 .. 255, the
// cel's and layer's opacities already multiplied), the way the pixel editor that writes these
// files composes layers with its default ("new") blending:
// - every product and quotient in 8-bit integer arithmetic with its rounding (a * b / 255 as
//   ((t >> 8) + t) >> 8 with t = a * b + 128); soft light, hue, saturation, colour and
//   luminosity in double precision as it computes them;
// - a separable mode first mixes the colours channel by channel, then puts the mixed colour
//   (with the source's alpha) over the backdrop as normal does; the result is then blended back
//   towards plain normal by the backdrop's alpha, so over a transparent backdrop every mode acts
//   as normal and over an opaque one it takes full effect.
Rgba BlendPixel(BlendMode mode, Rgba backdrop, Rgba source, int opacity);

using BlendFunction = Rgba (*)(Rgba backdrop, Rgba source, int opacity);
// The function BlendPixel calls for a mode, for loops that blend many pixels in one mode.
BlendFunction BlendFunctionFor(BlendMode mode);

// a * b / 255 rounded, as the blend modes compute it (a may be negative).
inline int MulUn8(int a, int b) {
  const int t = a * b + 0x80;
  return ((t >> 8) + t) >> 8;
}

}  // namespace tamblin::aseprite
