// The APNG export's choice between storing a true-colour animation as RGB and as RGBA from the
// first frame: the file is the smaller of the two encoders' files, byte for byte, and shows the
// animation.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "apng_reader.h"
#include "export/apng_encoder.h"
#include "export/smaller_apng_encoder.h"
#include "test_animation.h"

namespace tamblin::export_ {
namespace {

using test::TestAnimation;
using test::TestFrame;

// The encoder is taken by reference so that a test can run a second animation through the same
// object. Both encoder classes offer Begin, AddFrame and Finish, to be called in that order. The
// checks are EXPECT ones because gtest's ASSERT macros need a function returning void, so a
// refused call is reported and the remaining calls still run.
template <typename Encoder>
std::vector<std::uint8_t> Encode(Encoder& encoder, const TestAnimation& animation) {
  std::string error;
  EXPECT_TRUE(encoder.Begin(animation.format, &error)) << error;
  for (const TestFrame& frame : animation.frames) {
    EXPECT_TRUE(encoder.AddFrame(frame.View(), &error)) << error;
  }
  std::vector<std::uint8_t> file;
  EXPECT_TRUE(encoder.Finish(&file, &error)) << error;
  return file;
}

std::vector<std::uint8_t> EncodeStarting(ApngEncoder::TrueColour start,
                                         const TestAnimation& animation) {
  ApngEncoder encoder(0, start);
  return Encode(encoder, animation);
}

// When reading or replaying fails, ASSERT ends only this function and the calling test goes on.
// The shown pictures are joined before comparing because ExpectedTimeline is joined already;
// without that, a picture written as several frames would count as a difference.
void ExpectShows(const TestAnimation& animation, const std::vector<std::uint8_t>& bytes) {
  test::ApngFile file;
  std::string why;
  ASSERT_TRUE(test::ReadApng(bytes, &file, &why)) << why;
  test::Timeline shown;
  ASSERT_TRUE(test::ShowApng(file, &shown, &why)) << why;
  const test::Timeline expected = test::ExpectedTimeline(animation);
  EXPECT_TRUE(test::Joined(shown) == expected)
      << test::DescribeDifference(expected, test::Joined(shown));
}

// Gives the PNG header's colour type: 2 is RGB, 3 is palette and 6 is RGBA.
std::uint8_t ColourType(const std::vector<std::uint8_t>& bytes) {
  test::ApngFile file;
  std::string why;
  EXPECT_TRUE(test::ReadApng(bytes, &file, &why)) << why;
  return file.colour_type;
}

// A ring-shaped sprite moving over noise: RGB frames must hold the noise inside and around the
// ring, RGBA ones leave it as it was.
TestAnimation RingOverNoise(PixelForm form) {
  constexpr std::int32_t kWidth = 96, kHeight = 64, kSide = 20;
  TestAnimation animation;
  animation.format.width = kWidth;
  animation.format.height = kHeight;
  animation.format.form = form;
  animation.format.palette = test::TestPalette();
  // Depends on the position alone, so a background pixel keeps its colour from frame to frame and
  // only the ring causes changes. The arithmetic is unsigned, so the multiplications wrap in a
  // defined way.
  const auto noise = [](std::int32_t x, std::int32_t y) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 73856093u ^
                      static_cast<std::uint32_t>(y) * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    return (h ^ (h >> 15)) & 0xffffffu;
  };
  // Starting at the first at_x makes the first rectangle the ring's own: x 4 and width 4 + 21 - 4
  // = 21.
  std::int32_t old_x = 4;
  for (std::int32_t f = 0; f < 8; ++f) {
    const std::int32_t at_x = 4 + f * 9, at_y = 20;
    TestFrame frame;
    frame.stride = std::int64_t{kWidth} * 4;
    frame.pixels.resize(static_cast<std::size_t>(frame.stride) * kHeight);
    for (std::int32_t y = 0; y < kHeight; ++y) {
      for (std::int32_t x = 0; x < kWidth; ++x) {
        const std::int32_t dx = x - at_x - kSide / 2, dy = y - at_y - kSide / 2;
        const std::int32_t d2 = dx * dx + dy * dy;
        // The radius is 10 outside and 6 inside, both limits included: on the middle row dx = 6
        // gives 36 and is ring, while dx = 5 gives 25 and is noise.
        const bool ring = d2 <= (kSide / 2) * (kSide / 2) && d2 >= 36;
        // The ring's colour moves one step per frame, so even pixels shared by the old and the new
        // ring change.
        const std::uint32_t word = 0xff000000u | (ring ? 0xc03020u + f : noise(x, y));
        std::memcpy(&frame.pixels[static_cast<std::size_t>(y * frame.stride + x * 4)], &word, 4);
      }
    }
    frame.wait_ms = 40;
    // The ring spans kSide + 1 pixels each way.
    frame.changed = sprite::Rect{old_x, at_y, at_x + kSide + 1 - old_x, kSide + 1};
    // Moved on only after the rectangle is built, which needs the previous position: frame 1 goes
    // from 4 to 13 and gets x 4 and width 13 + 21 - 4 = 30. The ring moves only to the right, so
    // old_x can serve as the left edge.
    old_x = at_x;
    animation.frames.push_back(std::move(frame));
  }
  return animation;
}

// Sprites with holes over pictures of a few colours.
std::vector<test::SpriteMotion> Motions() {
  test::SpriteMotion detailed;
  detailed.width = 160;
  detailed.height = 120;
  detailed.sprite_w = 24;
  detailed.sprite_h = 20;
  detailed.frames = 12;
  detailed.step_x = 11;
  detailed.step_y = 3;
  test::SpriteMotion small;  // the default: 40 x 30 with a 9 x 7 sprite
  test::SpriteMotion first_alone = detailed;
  first_alone.background_first = true;
  // The order counts: other tests take entries 0 and 1 by index.
  return {detailed, small, first_alone};
}

TEST(SmallerApngEncoderTest, TrueColourGivesTheSmallerOfRgbAndRgbaAndShowsTheAnimation) {
  bool rgba_chosen = false;
  bool rgb_chosen = false;
  for (const PixelForm form : {PixelForm::kRgb32, PixelForm::kArgb32}) {
    for (const test::SpriteMotion& motion : Motions()) {
      SCOPED_TRACE(test::PixelFormName(form) + " " + std::to_string(motion.width) + " x " +
                   std::to_string(motion.height));
      const TestAnimation animation = test::SpriteAnimation(form, motion);
      const std::vector<std::uint8_t> rgb = EncodeStarting(ApngEncoder::TrueColour::kRgb, animation);
      const std::vector<std::uint8_t> rgba =
          EncodeStarting(ApngEncoder::TrueColour::kRgba, animation);
      EXPECT_EQ(ColourType(rgb), 2);
      EXPECT_EQ(ColourType(rgba), 6);
      ExpectShows(animation, rgb);
      ExpectShows(animation, rgba);

      SmallerApngEncoder smaller;
      const std::vector<std::uint8_t> chosen = Encode(smaller, animation);
      // At equal sizes the RGB file is expected, and the flags below count a tie for RGB in the
      // same way.
      EXPECT_EQ(chosen, rgba.size() < rgb.size() ? rgba : rgb);
      rgba_chosen = rgba_chosen || rgba.size() < rgb.size();
      rgb_chosen = rgb_chosen || rgba.size() >= rgb.size();
    }
    SCOPED_TRACE(test::PixelFormName(form) + " ring over noise");
    const TestAnimation ring = RingOverNoise(form);
    const std::vector<std::uint8_t> rgb = EncodeStarting(ApngEncoder::TrueColour::kRgb, ring);
    const std::vector<std::uint8_t> rgba = EncodeStarting(ApngEncoder::TrueColour::kRgba, ring);
    ExpectShows(ring, rgba);
    SmallerApngEncoder smaller;
    const std::vector<std::uint8_t> chosen = Encode(smaller, ring);
    EXPECT_EQ(chosen, rgba.size() < rgb.size() ? rgba : rgb);
    // Only the RGBA flag is fed here, so an RGB win has to come from one of the sprite motions
    // above.
    rgba_chosen = rgba_chosen || rgba.size() < rgb.size();
  }
  // The animations are made so that each way wins somewhere: both are checked.
  EXPECT_TRUE(rgba_chosen);
  EXPECT_TRUE(rgb_chosen);
}

TEST(SmallerApngEncoderTest, IndexedAnimationsKeepTheirPalette) {
  const TestAnimation animation = test::SpriteAnimation(PixelForm::kIndexed8, Motions()[0]);
  SmallerApngEncoder smaller;
  const std::vector<std::uint8_t> chosen = Encode(smaller, animation);
  EXPECT_EQ(chosen, EncodeStarting(ApngEncoder::TrueColour::kRgb, animation));
  EXPECT_EQ(ColourType(chosen), 3);
}

TEST(SmallerApngEncoderTest, BeginsAgainAfterAFinishedAnimation) {
  const TestAnimation first = test::SpriteAnimation(PixelForm::kRgb32, Motions()[0]);
  // Differs from the first in pixel form and size, so settings or frames left over from the first
  // run would show in the bytes compared with a fresh encoder's.
  const TestAnimation second = test::SpriteAnimation(PixelForm::kIndexed8, Motions()[1]);
  SmallerApngEncoder smaller;
  Encode(smaller, first);
  const std::vector<std::uint8_t> again = Encode(smaller, second);
  SmallerApngEncoder fresh;
  EXPECT_EQ(again, Encode(fresh, second));
}

TEST(SmallerApngEncoderTest, RefusesFramesBeforeBegin) {
  const TestAnimation animation = test::SpriteAnimation(PixelForm::kRgb32);
  SmallerApngEncoder smaller;
  std::string error;
  EXPECT_FALSE(smaller.AddFrame(animation.frames[0].View(), &error));
  // Checked before Finish is called, since both calls share the string and the message has to come
  // from AddFrame.
  EXPECT_FALSE(error.empty());
  std::vector<std::uint8_t> file;
  EXPECT_FALSE(smaller.Finish(&file, &error));
}

}  // namespace
}  // namespace tamblin::export_
