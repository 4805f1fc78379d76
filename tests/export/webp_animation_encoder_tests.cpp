// The animated WebP writer read back by libwebp's animation decoder, frame by frame with the
// times the frames end at, and compared with what was handed in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "export/webp_animation_encoder.h"
#include "random_animation.h"
#include "test_animation.h"
#include "webp_reader.h"

namespace tamblin::export_ {
namespace {

using test::TestAnimation;
using test::TestFrame;
using test::Timeline;

// Each call uses its own encoder, so no state passes between animations. When with_changed is
// false, View hands over no rectangle and the encoder has only the pixels to go by.
std::vector<std::uint8_t> Encode(const TestAnimation& animation, bool with_changed = true,
                                 int quality = kDefaultWebpQuality) {
  WebpAnimationEncoder encoder(quality);
  std::string error;
  EXPECT_TRUE(encoder.Begin(animation.format, &error)) << error;
  for (const TestFrame& frame : animation.frames) {
    EXPECT_TRUE(encoder.AddFrame(frame.View(with_changed), &error)) << error;
  }
  std::vector<std::uint8_t> file;
  EXPECT_TRUE(encoder.Finish(&file, &error)) << error;
  return file;
}

using test::DecodedWebp;

DecodedWebp Decode(const std::vector<std::uint8_t>& bytes) {
  DecodedWebp decoded;
  std::string why;
  EXPECT_TRUE(test::ReadWebp(bytes, &decoded, &why)) << why;
  return decoded;
}

// Compares decoded.shown without calling Joined, so it must already have equal neighbours merged
// and the colours under zero alpha cleared, as ExpectedTimeline has.
void ExpectShowsAnimation(const TestAnimation& animation, const DecodedWebp& decoded) {
  const Timeline expected = test::ExpectedTimeline(animation);
  EXPECT_TRUE(decoded.shown == expected) << test::DescribeDifference(expected, decoded.shown);
}

class WebpFormsTest : public ::testing::TestWithParam<PixelForm> {};

TEST_P(WebpFormsTest, DecodedFramesShowTheAnimationWithAndWithoutChangedRectangles) {
  const TestAnimation animation = test::SpriteAnimation(GetParam());
  for (const bool with_changed : {true, false}) {
    SCOPED_TRACE(with_changed ? "changed rectangles given" : "no changed rectangles");
    const DecodedWebp decoded = Decode(Encode(animation, with_changed));
    // In WebP a loop count of 0 means repeating without end.
    EXPECT_EQ(decoded.loop_count, 0);
    ExpectShowsAnimation(animation, decoded);
  }
}

// The lambda turns each form into the suffix of its test name, which gtest requires to be unique
// and free of spaces.
INSTANTIATE_TEST_SUITE_P(Forms, WebpFormsTest,
                         ::testing::Values(PixelForm::kIndexed8, PixelForm::kRgb32,
                                           PixelForm::kArgb32),
                         [](const auto& info) { return test::PixelFormName(info.param); });

TEST(WebpAnimationEncoderTest, TransparentIndexAndTranslucentWordsKeepTheirAlpha) {
  TestAnimation indexed = test::SpriteAnimation(PixelForm::kIndexed8);
  // Index 1 occurs in the background, for instance at (0, 0) where BackgroundIndex gives 1 + 0, so
  // the pictures do contain transparent pixels.
  indexed.format.transparent_index = 1;
  ExpectShowsAnimation(indexed, Decode(Encode(indexed)));

  TestAnimation words = test::SpriteAnimation(PixelForm::kArgb32);
  for (TestFrame& frame : words.frames) {
    for (std::size_t i = 3; i < frame.pixels.size(); i += 4)
      frame.pixels[i] = (i / 4) % 2 ? 0x40 : 0xff;
    frame.changed.reset();
  }
  ExpectShowsAnimation(words, Decode(Encode(words)));
}

TEST(WebpAnimationEncoderTest, WaitsFromZeroToLongerThanAFrameCanHold) {
  TestAnimation animation = test::SpriteAnimation(PixelForm::kIndexed8, {.frames = 6});
  // A WebP frame lasts at most 2^24 - 1 ms; longer waits are the same picture again.
  const std::uint32_t waits[] = {0, 20000000, 16777215, 16777216, 5, 40000000};
  // 20000000 ms needs two frames, 16777215 + 3222785, and 40000000 needs three; 16777215 just fits
  // in one and 16777216 is one too many. The wait of 0 stays an entry of its own in the expected
  // timeline, because Joined merges only equal pictures.
  for (std::size_t i = 0; i < 6; ++i) animation.frames[i].wait_ms = waits[i];
  ExpectShowsAnimation(animation, Decode(Encode(animation)));
}

TEST(WebpAnimationEncoderTest, AlikeFramesBecomeOnePicture) {
  TestAnimation alike = test::SpriteAnimation(PixelForm::kRgb32, {.frames = 1});
  alike.frames.assign(4, alike.frames[0]);
  // Passing false leaves the repeats to be recognised from the pixels alone.
  const DecodedWebp decoded = Decode(Encode(alike, false));
  // A single picture may be written as a still WebP, which has no time of its own.
  ASSERT_EQ(decoded.shown.size(), 1u);
  EXPECT_EQ(decoded.frames, 1);
  EXPECT_EQ(decoded.shown[0].picture, test::ExpectedTimeline(alike)[0].picture);
}

TEST(WebpAnimationEncoderTest, OnePixelAnimation) {
  TestAnimation tiny = test::SpriteAnimation(
      PixelForm::kIndexed8, {.width = 1, .height = 1, .sprite_w = 1, .sprite_h = 1, .frames = 3});
  // The sprite's corner pixel is transparent, so all three frames would show background index 1
  // and join into one picture. Changing the middle one keeps three pictures of 33 ms each.
  tiny.frames[1].pixels[0] = 77;
  ExpectShowsAnimation(tiny, Decode(Encode(tiny)));
}

TEST(WebpAnimationEncoderTest, EveryQualityIsLossless) {
  const TestAnimation animation = test::SpriteAnimation(PixelForm::kArgb32, {.frames = 3});
  // These are the two ends of the accepted range; RefusesWhatItCannotWrite covers the values just
  // outside it.
  for (const int quality : {0, 100}) {
    SCOPED_TRACE(quality);
    ExpectShowsAnimation(animation, Decode(Encode(animation, true, quality)));
  }
}

TEST(WebpAnimationEncoderTest, RandomAnimationsShowAsHandedIn) {
  // Fixed seeds make a failure repeatable, and the trace names the seed. At most eight frames of
  // at most 20000000 ms stay far below the total time refused in RefusesWhatItCannotWrite.
  for (std::uint32_t seed = 1; seed <= 30; ++seed) {
    SCOPED_TRACE(seed);
    const TestAnimation animation = test::RandomAnimation(seed);
    const DecodedWebp decoded = Decode(Encode(animation));
    const Timeline expected = test::ExpectedTimeline(animation);
    // One picture may be a still WebP, without a time (see AlikeFramesBecomeOnePicture).
    if (expected.size() == 1 && decoded.shown.size() == 1) {
      EXPECT_EQ(decoded.shown[0].picture, expected[0].picture);
      continue;
    }
    EXPECT_TRUE(decoded.shown == expected) << test::DescribeDifference(expected, decoded.shown);
  }
}

TEST(WebpAnimationEncoderTest, RefusesWhatItCannotWrite) {
  std::string error;
  std::vector<std::uint8_t> bytes;
  const TestAnimation animation = test::SpriteAnimation(PixelForm::kIndexed8, {.frames = 2});
  for (const int quality : {-1, 101}) {
    WebpAnimationEncoder encoder(quality);
    // A quality out of range is reported by Begin, not at construction.
    EXPECT_FALSE(encoder.Begin(animation.format, &error)) << quality;
  }
  WebpAnimationEncoder encoder;
  EXPECT_FALSE(encoder.AddFrame(animation.frames[0].View(), &error));
  EXPECT_FALSE(encoder.Finish(&bytes, &error));
  // Begin must succeed on an object whose earlier calls were refused, and again below after a
  // Finish without frames.
  ASSERT_TRUE(encoder.Begin(animation.format, &error));
  EXPECT_FALSE(encoder.Finish(&bytes, &error)) << "no frames";
  // The frames' start times are 32-bit milliseconds in libwebp.
  ASSERT_TRUE(encoder.Begin(animation.format, &error));
  TestFrame frame = animation.frames[0];
  frame.wait_ms = 2000000000;
  EXPECT_TRUE(encoder.AddFrame(frame.View(), &error)) << error;
  // The first wait fits in a signed 32-bit time, whose largest value is 2147483647; adding the
  // second gives 4000000000. The picture is the same one that was just accepted, so the refusal
  // depends on the time alone.
  EXPECT_FALSE(encoder.AddFrame(frame.View(), &error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace tamblin::export_
