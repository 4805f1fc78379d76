#pragma once
// Animations drawn at random from a seed, for the encoders' property tests: each frame is the
// one before with a few rectangles painted over, in few colours or in many, its wait anything
// from 0 to very long, and beside it the truthful changed rectangle (sometimes reaching far
// outside the picture) or none.
#include <algorithm>
#include <cstring>
#include <random>

#include "test_animation.h"

namespace tamblin::test {

inline TestAnimation RandomAnimation(std::uint32_t seed) {
  std::mt19937 random(seed);
  const auto pick = [&](std::int32_t low, std::int32_t high) {
    return std::uniform_int_distribution<std::int32_t>(low, high)(random);
  };
  TestAnimation animation;
  export_::AnimationFormat& format = animation.format;
  format.width = pick(1, 40);
  format.height = pick(1, 40);
  format.form = static_cast<export_::PixelForm>(pick(0, 2));
  format.palette = TestPalette();
  format.transparent_index = pick(0, 2) == 0 ? pick(0, 255) : -1;
  const std::int32_t bpp = export_::BytesPerPixel(format.form);
  // Few colours compress; many make a palette overflow; words may be translucent.
  const bool many = pick(0, 2) == 0;
  const bool translucent = pick(0, 1) == 0;
  const auto paint = [&](std::uint8_t* at) {
    const std::int32_t index = many ? pick(0, 255) : pick(0, 3) * 40 + 1;
    if (format.form == export_::PixelForm::kIndexed8) {
      *at = static_cast<std::uint8_t>(index);
      return;
    }
    const std::uint32_t alpha =
        translucent && pick(0, 3) == 0 ? static_cast<std::uint32_t>(pick(0, 254)) : 255;
    const std::uint32_t word =
        PaletteWord(format.palette, index) |
        (format.form == export_::PixelForm::kArgb32 ? alpha << 24
                                                    : std::uint32_t(pick(0, 255)) << 24);
    std::memcpy(at, &word, 4);
  };
  TestFrame frame;
  frame.stride = std::int64_t{format.width} * bpp + pick(0, 3);
  frame.pixels.assign(static_cast<std::size_t>(frame.stride) * format.height, 0);
  for (std::int32_t y = 0; y < format.height; ++y) {
    for (std::int32_t x = 0; x < format.width; ++x)
      paint(&frame.pixels[y * frame.stride + x * bpp]);
  }
  const std::uint32_t waits[] = {0, 1, 33, 100, 65536, 65537, 20000000};
  const std::int32_t frames = pick(1, 8);
  for (std::int32_t f = 0; f < frames; ++f) {
    if (f > 0) {
      sprite::Rect all{0, 0, 0, 0};
      const std::int32_t patches = pick(0, 3);
      for (std::int32_t p = 0; p < patches; ++p) {
        const sprite::Rect r{pick(0, format.width - 1), pick(0, format.height - 1),
                             pick(1, format.width), pick(1, format.height)};
        const std::int32_t right = std::min(format.width, r.x + r.w);
        const std::int32_t bottom = std::min(format.height, r.y + r.h);
        for (std::int32_t y = r.y; y < bottom; ++y) {
          for (std::int32_t x = r.x; x < right; ++x)
            paint(&frame.pixels[y * frame.stride + x * bpp]);
        }
        if (all.w == 0) {
          all = {r.x, r.y, right - r.x, bottom - r.y};
        } else {
          const std::int32_t left = std::min(all.x, r.x), top = std::min(all.y, r.y);
          all = {left, top, std::max(all.x + all.w, right) - left,
                 std::max(all.y + all.h, bottom) - top};
        }
      }
      switch (pick(0, 2)) {
        case 0:
          frame.changed.reset();
          break;
        case 1:
          frame.changed = all;
          break;
        default:
          frame.changed = sprite::Rect{all.x - 1000, all.y - 7, all.w + 2000, all.h + 14};
          if (all.w == 0) frame.changed = all;
      }
    }
    frame.wait_ms = waits[pick(0, 6)];
    animation.frames.push_back(frame);
  }
  return animation;
}

}  // namespace tamblin::test
