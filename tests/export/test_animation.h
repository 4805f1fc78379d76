#pragma once
// Animations for the encoder tests, made the way the player makes them: a sprite drawn over a
// background, moved a few pixels every frame, with the rectangle that changed (the old and
// the new sprite rectangle together) beside each frame. Also what such an animation shows, as
// RGBA pictures with their waits.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "export/animation_format.h"
#include "rgba_picture.h"
#include "sprite/rectangles.h"

namespace tamblin::test {

struct TestFrame {
  std::vector<std::uint8_t> pixels;  // rows back to back, `stride` bytes each
  std::int64_t stride = 0;
  std::uint32_t wait_ms = 0;
  std::optional<sprite::Rect> changed;

  export_::AnimationFrame View(bool with_changed = true) const {
    return {pixels.data(), stride, wait_ms, with_changed ? changed : std::nullopt};
  }
};

struct TestAnimation {
  export_::AnimationFormat format;
  std::vector<TestFrame> frames;
};

// A palette in which index i is a colour of its own.
inline std::array<std::uint8_t, 768> TestPalette() {
  std::array<std::uint8_t, 768> palette{};
  for (int i = 0; i < 256; ++i) {
    palette[3 * i] = static_cast<std::uint8_t>(i);
    palette[3 * i + 1] = static_cast<std::uint8_t>((i * 7 + 40) & 255);
    palette[3 * i + 2] = static_cast<std::uint8_t>(255 - i);
  }
  return palette;
}

inline std::uint32_t PaletteWord(const std::array<std::uint8_t, 768>& palette, int index) {
  return std::uint32_t{palette[3 * index]} << 16 | std::uint32_t{palette[3 * index + 1]} << 8 |
         palette[3 * index + 2];
}

// The index of the background at (x, y) and of the sprite's pixel (sx, sy) in frame `phase`;
// 0 is the sprite's transparent index.
inline std::uint8_t BackgroundIndex(std::int32_t x, std::int32_t y) {
  return static_cast<std::uint8_t>(1 + ((x / 3 + y * 5 + (x * y) % 7) % 120));
}
inline std::uint8_t SpriteIndex(std::int32_t sx, std::int32_t sy, std::int32_t phase) {
  const bool drawn = (sx + sy + phase) % 5 != 0 && !(sx == 0 && sy == 0);
  return drawn ? static_cast<std::uint8_t>(130 + (sx * 3 + sy + phase * 11) % 100) : 0;
}

struct SpriteMotion {
  std::int32_t width = 40;
  std::int32_t height = 30;
  std::int32_t sprite_w = 9;
  std::int32_t sprite_h = 7;
  std::int32_t frames = 8;
  std::int32_t step_x = 3;
  std::int32_t step_y = 1;
  std::int32_t phases = 3;  // the sprite's picture changes every frame, in this many phases
  std::uint32_t wait_ms = 33;
  // The first frame shows the background alone, as the player's prepared area does.
  bool background_first = false;
};

// The animation in `form`: indices as they are; words through TestPalette, 0x00RRGGBB with a
// stray top byte (which the form ignores) or 0xAARRGGBB opaque.
// The name of a pixel form in the names of the tests run for each form.
inline std::string PixelFormName(export_::PixelForm form) {
  return form == export_::PixelForm::kIndexed8 ? "Indexed8"
         : form == export_::PixelForm::kRgb32  ? "Rgb32"
                                               : "Argb32";
}

inline TestAnimation SpriteAnimation(export_::PixelForm form, const SpriteMotion& motion = {}) {
  TestAnimation animation;
  animation.format.width = motion.width;
  animation.format.height = motion.height;
  animation.format.form = form;
  animation.format.palette = TestPalette();
  const std::int32_t bpp = export_::BytesPerPixel(form);
  std::int32_t old_x = 0, old_y = 0;
  for (std::int32_t f = 0; f < motion.frames; ++f) {
    const std::int32_t pos_x = (f * motion.step_x) % motion.width;
    const std::int32_t pos_y = (2 + f * motion.step_y) % motion.height;
    TestFrame frame;
    frame.stride = std::int64_t{motion.width} * bpp + 5;  // rows with a gap after them
    frame.pixels.assign(static_cast<std::size_t>(frame.stride) * motion.height, 0xee);
    for (std::int32_t y = 0; y < motion.height; ++y) {
      for (std::int32_t x = 0; x < motion.width; ++x) {
        std::uint8_t index = BackgroundIndex(x, y);
        const std::int32_t sx = x - pos_x, sy = y - pos_y;
        const bool sprite_shown = f > 0 || !motion.background_first;
        if (sprite_shown && sx >= 0 && sy >= 0 && sx < motion.sprite_w && sy < motion.sprite_h) {
          const std::uint8_t drawn = SpriteIndex(sx, sy, f % motion.phases);
          if (drawn != 0) index = drawn;
        }
        std::uint8_t* at = &frame.pixels[static_cast<std::size_t>(y * frame.stride + x * bpp)];
        if (form == export_::PixelForm::kIndexed8) {
          *at = index;
          continue;
        }
        std::uint32_t word = PaletteWord(animation.format.palette, index);
        word |= form == export_::PixelForm::kArgb32 ? 0xff000000u
                                                    : static_cast<std::uint32_t>(x * 31 + f) << 24;
        std::memcpy(at, &word, 4);
      }
    }
    frame.wait_ms = motion.wait_ms;
    // The union of the sprite's old and new rectangles, as the player presents them.
    const std::int32_t left = std::min(old_x, pos_x), top = std::min(old_y, pos_y);
    frame.changed = sprite::Rect{left, top, std::max(old_x, pos_x) + motion.sprite_w - left,
                                 std::max(old_y, pos_y) + motion.sprite_h - top};
    old_x = pos_x;
    old_y = pos_y;
    animation.frames.push_back(std::move(frame));
  }
  return animation;
}

// The RGBA picture a frame shows.
inline RgbaPicture ShownRgba(const export_::AnimationFormat& format, const TestFrame& frame) {
  RgbaPicture picture{format.width, format.height,
                      std::vector<std::uint8_t>(4 * std::size_t(format.width) * format.height)};
  for (std::int32_t y = 0; y < format.height; ++y) {
    for (std::int32_t x = 0; x < format.width; ++x) {
      std::uint8_t* out = &picture.rgba[4 * (std::size_t(y) * format.width + x)];
      const std::uint8_t* at = &frame.pixels[static_cast<std::size_t>(
          y * frame.stride + x * export_::BytesPerPixel(format.form))];
      if (format.form == export_::PixelForm::kIndexed8) {
        std::memcpy(out, &format.palette[3 * *at], 3);
        out[3] = *at == format.transparent_index ? 0 : 255;
        continue;
      }
      std::uint32_t word;
      std::memcpy(&word, at, 4);
      out[0] = static_cast<std::uint8_t>(word >> 16);
      out[1] = static_cast<std::uint8_t>(word >> 8);
      out[2] = static_cast<std::uint8_t>(word);
      out[3] =
          format.form == export_::PixelForm::kArgb32 ? static_cast<std::uint8_t>(word >> 24) : 255;
    }
  }
  return picture;
}

inline Timeline ExpectedTimeline(const TestAnimation& animation) {
  Timeline shown;
  for (const TestFrame& frame : animation.frames) {
    shown.push_back({ShownRgba(animation.format, frame), frame.wait_ms});
  }
  return Joined(shown);
}

}  // namespace tamblin::test
