#pragma once

#include <cstdint>

namespace tamblin::sprite {

// Frame pixels of true colour are 0xAARRGGBB with straight (not premultiplied) alpha; surface
// pixels are 0x00RRGGBB.
inline constexpr std::uint32_t kRgbMask = 0x00FFFFFFu;

constexpr std::uint32_t AlphaOf(std::uint32_t argb) { return argb >> 24; }

// One channel of straight alpha over an opaque backdrop: B + (S - B) * a / 255, the division
// truncating toward zero, as pixel-art editors compose a normal layer, so a soft edge shows the
// colours the artist saw. a = 0 leaves B, a = 255 gives S.
constexpr std::uint32_t BlendChannel(std::int32_t s, std::int32_t b, std::int32_t a) {
  return static_cast<std::uint32_t>(b + (s - b) * a / 255);
}

// The frame pixel `argb` over the surface pixel `rgb` (0x00RRGGBB).
constexpr std::uint32_t BlendOver(std::uint32_t argb, std::uint32_t rgb) {
  const auto a = static_cast<std::int32_t>(argb >> 24);
  const auto channel = [&](int shift) {
    return BlendChannel(static_cast<std::int32_t>((argb >> shift) & 0xFFu),
                        static_cast<std::int32_t>((rgb >> shift) & 0xFFu), a)
           << shift;
  };
  return channel(16) | channel(8) | channel(0);
}

}  // namespace tamblin::sprite
