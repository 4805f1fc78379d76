// The APNG writer read back by an independent reader: chunks, CRCs and sequence numbers
// checked, each frame cut out as a PNG of its own and decoded by libpng, the frames put
// together by APNG's rules and compared, picture and time, with what was handed in.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "apng_reader.h"
#include "export/apng_encoder.h"
#include "random_animation.h"
#include "test_animation.h"

namespace tamblin::export_ {
namespace {

using test::ApngFile;
using test::TestAnimation;
using test::TestFrame;
using test::Timeline;

std::vector<std::uint8_t> Encode(const TestAnimation& animation, bool with_changed = true,
                                 unsigned threads = 0) {
  ApngEncoder encoder(threads);
  std::string error;
  EXPECT_TRUE(encoder.Begin(animation.format, &error)) << error;
  for (const TestFrame& frame : animation.frames) {
    EXPECT_TRUE(encoder.AddFrame(frame.View(with_changed), &error)) << error;
  }
  std::vector<std::uint8_t> file;
  EXPECT_TRUE(encoder.Finish(&file, &error)) << error;
  return file;
}

ApngFile Read(const std::vector<std::uint8_t>& bytes) {
  ApngFile file;
  std::string why;
  EXPECT_TRUE(test::ReadApng(bytes, &file, &why)) << why;
  return file;
}

Timeline Shown(const ApngFile& file) {
  Timeline shown;
  std::string why;
  EXPECT_TRUE(test::ShowApng(file, &shown, &why)) << why;
  return test::Joined(shown);
}

void ExpectShowsAnimation(const TestAnimation& animation, const ApngFile& file) {
  const Timeline expected = test::ExpectedTimeline(animation);
  const Timeline shown = Shown(file);
  EXPECT_TRUE(shown == expected) << test::DescribeDifference(expected, shown);
}

// Fills the frame with a picture in which every pixel differs from its neighbours.
void Scramble(TestFrame* frame, std::uint32_t seed) {
  std::mt19937 random(seed);
  for (std::uint8_t& byte : frame->pixels) byte = static_cast<std::uint8_t>(random());
}

class ApngFormsTest : public ::testing::TestWithParam<PixelForm> {};

TEST_P(ApngFormsTest, FramesPutTogetherShowTheAnimationWithAndWithoutChangedRectangles) {
  const TestAnimation animation = test::SpriteAnimation(GetParam());
  for (const bool with_changed : {true, false}) {
    SCOPED_TRACE(with_changed ? "changed rectangles given" : "no changed rectangles");
    const ApngFile file = Read(Encode(animation, with_changed));
    ASSERT_EQ(file.frames.size(), animation.frames.size());
    ExpectShowsAnimation(animation, file);
    EXPECT_EQ(file.num_plays, 0u);
    // The first frame is the default image, which a viewer without APNG shows.
    EXPECT_EQ(file.chunk_types[0], "IHDR");
    EXPECT_EQ(file.default_image, test::ShownRgba(animation.format, animation.frames[0]));
    EXPECT_EQ(file.frames[0].width, file.width);
    EXPECT_EQ(file.frames[0].height, file.height);
    EXPECT_EQ(file.frames[0].blend_op, 0);
    for (const test::ApngFrameRecord& frame : file.frames) {
      EXPECT_TRUE(frame.dispose_op == 0 || frame.dispose_op == 2) << int{frame.dispose_op};
      EXPECT_LE(frame.blend_op, 1);
    }
  }
}

TEST_P(ApngFormsTest, EachPositionOfTheSpriteIsStoredOnce) {
  // The sprite moves over a still background: from the third frame on, each frame is drawn
  // onto the background (the frame before is put back) and holds the sprite's new rectangle,
  // not the old and the new one together.
  const test::SpriteMotion motion{.width = 120, .step_x = 12, .background_first = true};
  const TestAnimation animation = test::SpriteAnimation(GetParam(), motion);
  const ApngFile file = Read(Encode(animation, false));
  ASSERT_EQ(file.frames.size(), animation.frames.size());
  for (std::size_t i = 2; i < file.frames.size(); ++i) {
    const test::ApngFrameRecord& frame = file.frames[i];
    const std::int32_t x = static_cast<std::int32_t>(i) * motion.step_x;
    const std::int32_t y = 2 + static_cast<std::int32_t>(i) * motion.step_y;
    EXPECT_EQ(file.frames[i - 1].dispose_op, 2) << "frame " << i - 1;
    EXPECT_GE(static_cast<std::int32_t>(frame.x), x) << "frame " << i;
    EXPECT_GE(static_cast<std::int32_t>(frame.y), y) << "frame " << i;
    EXPECT_LE(static_cast<std::int32_t>(frame.x + frame.width), x + motion.sprite_w);
    EXPECT_LE(static_cast<std::int32_t>(frame.y + frame.height), y + motion.sprite_h);
  }
}

INSTANTIATE_TEST_SUITE_P(Forms, ApngFormsTest,
                         ::testing::Values(PixelForm::kIndexed8, PixelForm::kRgb32,
                                           PixelForm::kArgb32),
                         [](const auto& info) { return test::PixelFormName(info.param); });

TEST(ApngEncoderTest, ColourTypesFollowThePixels) {
  EXPECT_EQ(Read(Encode(test::SpriteAnimation(PixelForm::kIndexed8))).colour_type, 3);
  EXPECT_EQ(Read(Encode(test::SpriteAnimation(PixelForm::kRgb32))).colour_type, 2);
  // 0xAARRGGBB all opaque needs no alpha.
  EXPECT_EQ(Read(Encode(test::SpriteAnimation(PixelForm::kArgb32))).colour_type, 2);
}

TEST(ApngEncoderTest, OneTranslucentPixelLateTurnsTheWholeFileRgba) {
  TestAnimation animation = test::SpriteAnimation(PixelForm::kArgb32);
  // Frame 5 gets a half-transparent pixel and frame 6 a transparent one, inside the sprite.
  for (const std::size_t f : {std::size_t{5}, std::size_t{6}}) {
    TestFrame& frame = animation.frames[f];
    const sprite::Rect at = *frame.changed;
    std::uint8_t* pixel = &frame.pixels[static_cast<std::size_t>((at.y + at.h - 1) * frame.stride +
                                                                 (at.x + at.w - 1) * 4)];
    pixel[3] = f == 5 ? 0x80 : 0;
  }
  const ApngFile file = Read(Encode(animation));
  EXPECT_EQ(file.colour_type, 6);
  ExpectShowsAnimation(animation, file);
}

// The indices the animation's frames use.
std::set<std::uint8_t> IndicesUsed(const TestAnimation& animation) {
  std::set<std::uint8_t> used;
  for (const TestFrame& frame : animation.frames) {
    for (std::int32_t y = 0; y < animation.format.height; ++y) {
      const std::uint8_t* row = &frame.pixels[static_cast<std::size_t>(y * frame.stride)];
      used.insert(row, row + animation.format.width);
    }
  }
  return used;
}

TEST(ApngEncoderTest, PaletteHoldsTheIndicesUsedAndOneTransparentEntry) {
  TestAnimation animation = test::SpriteAnimation(PixelForm::kIndexed8);
  const std::set<std::uint8_t> used = IndicesUsed(animation);
  // Entry 0 is transparent: it leaves pixels as they were in frames drawn "over".
  ApngFile file = Read(Encode(animation));
  EXPECT_EQ(file.palette_entries, used.size() + 1);
  EXPECT_TRUE(file.has_trns);
  EXPECT_TRUE(std::any_of(file.frames.begin(), file.frames.end(),
                          [](const test::ApngFrameRecord& frame) { return frame.blend_op == 1; }));

  // A transparent index of the format's that is used shares that entry.
  animation.format.transparent_index = 1;  // a background colour, found at the top left
  ASSERT_TRUE(used.count(1));
  file = Read(Encode(animation));
  EXPECT_EQ(file.palette_entries, used.size());
  ExpectShowsAnimation(animation, file);
  EXPECT_EQ(file.default_image.rgba[3], 0);
}

// A frame is drawn over the one before, its unchanged pixels marked as such, or as it is,
// whichever is smaller: a block of noise that turns into one colour is smaller as it is.
TEST(ApngEncoderTest, AFrameIsStoredAsItIsWhenThatIsSmallerThanItsChanges) {
  TestAnimation animation;
  animation.format.width = 48;
  animation.format.height = 24;
  animation.format.palette = test::TestPalette();
  std::mt19937 random(7);
  for (int f = 0; f < 3; ++f) {
    TestFrame frame;
    frame.stride = animation.format.width;
    frame.wait_ms = 40;
    frame.pixels.assign(48 * 24, 1);
    for (int y = 4; y < 20; ++y) {
      for (int x = 8; x < 40; ++x) {
        frame.pixels[static_cast<std::size_t>(y * 48 + x)] =
            f == 1 ? 50 : static_cast<std::uint8_t>(50 + random() % 2);
      }
    }
    animation.frames.push_back(std::move(frame));
  }
  const ApngFile file = Read(Encode(animation, false));
  ASSERT_EQ(file.frames.size(), 3u);
  EXPECT_EQ(file.frames[1].blend_op, 0);
  ExpectShowsAnimation(animation, file);
  // The sprite over a picture keeps the background it leaves unchanged: drawn "over".
  const ApngFile moving = Read(Encode(test::SpriteAnimation(PixelForm::kIndexed8)));
  EXPECT_TRUE(std::any_of(moving.frames.begin(), moving.frames.end(),
                          [](const test::ApngFrameRecord& frame) { return frame.blend_op == 1; }));
}

TEST(ApngEncoderTest, FramesThatTurnPixelsTransparentReplaceWhatIsUnder) {
  TestAnimation animation = test::SpriteAnimation(PixelForm::kIndexed8, {.frames = 4});
  animation.format.transparent_index = 250;
  // Frame 2 makes a patch of the background transparent, frame 3 paints it again.
  TestFrame& frame = animation.frames[2];
  for (std::int32_t y = 20; y < 25; ++y) {
    for (std::int32_t x = 30; x < 36; ++x)
      frame.pixels[static_cast<std::size_t>(y * frame.stride + x)] = 250;
  }
  const ApngFile file = Read(Encode(animation, false));
  ASSERT_EQ(file.frames.size(), 4u);
  EXPECT_EQ(file.frames[2].blend_op, 0);
  ExpectShowsAnimation(animation, file);
}

// An animation zoomed twice: every pixel a 2 x 2 block of one of the first `colours` indices
// after 1, picked at random; `frames` frames, each with blocks of its own.
TestAnimation ZoomedNoise(int colours, int frames, std::uint32_t seed) {
  TestAnimation animation;
  animation.format.width = 34;  // an odd number of blocks: rows end inside a packed byte
  animation.format.height = 12;
  animation.format.palette = test::TestPalette();
  std::mt19937 random(seed);
  for (int f = 0; f < frames; ++f) {
    TestFrame frame;
    frame.stride = animation.format.width;
    frame.wait_ms = 30;
    frame.pixels.assign(34 * 12, 0);
    for (int y = 0; y < 12; y += 2) {
      for (int x = 0; x < 34; x += 2) {
        const auto index = static_cast<std::uint8_t>(1 + random() % static_cast<unsigned>(colours));
        for (int k = 0; k < 4; ++k) {
          frame.pixels[static_cast<std::size_t>((y + k / 2) * 34 + x + k % 2)] = index;
        }
      }
    }
    animation.frames.push_back(std::move(frame));
  }
  return animation;
}

// Entry 0 is the transparent one besides the colours used, so 1 colour takes 1 bit a pixel,
// 3 take 2, 15 take 4 and 16 take 8.
TEST(ApngEncoderTest, AFewColoursTakeTheFewestBitsAPixelThatHoldThePalette) {
  const struct {
    int colours;
    std::uint8_t depth;
  } cases[] = {{1, 1}, {2, 2}, {3, 2}, {4, 4}, {15, 4}, {16, 8}, {40, 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE("colours " + std::to_string(c.colours));
    const TestAnimation animation = ZoomedNoise(c.colours, 3, 11);
    const ApngFile file = Read(Encode(animation));
    EXPECT_EQ(file.colour_type, 3);
    EXPECT_EQ(file.bit_depth, c.depth);
    ExpectShowsAnimation(animation, file);
  }
}

// Frames that bring more colours than the bit depth so far holds: the frames stored before are
// written again at the new depth.
TEST(ApngEncoderTest, APaletteOutgrowingItsBitDepthRewritesTheFramesBefore) {
  TestAnimation animation;
  for (const int colours : {1, 3, 12, 60}) {
    TestAnimation part = ZoomedNoise(colours, 2, static_cast<std::uint32_t>(colours));
    animation.format = part.format;
    for (TestFrame& frame : part.frames) animation.frames.push_back(std::move(frame));
  }
  ApngFile file = Read(Encode(animation));
  EXPECT_EQ(file.bit_depth, 8);
  ExpectShowsAnimation(animation, file);
  // Up to 12 colours the file stays at 4 bits.
  animation.frames.resize(6);
  file = Read(Encode(animation));
  EXPECT_EQ(file.bit_depth, 4);
  ExpectShowsAnimation(animation, file);
}

// Packing is not always smaller: runs of odd lengths that move by one pixel a row break into
// bytes that repeat less than the indices do. The file is then written at 8 bits.
TEST(ApngEncoderTest, FewColoursStayAtEightBitsWhenThatIsSmaller) {
  TestAnimation animation;
  animation.format.width = 64;
  animation.format.height = 40;
  animation.format.palette = test::TestPalette();
  std::mt19937 random(5);
  std::vector<std::uint8_t> pattern;
  while (pattern.size() < 200) {
    const auto index = static_cast<std::uint8_t>(1 + random() % 9);
    const std::size_t run = 1 + 2 * (random() % 3);
    pattern.insert(pattern.end(), run, index);
  }
  for (int f = 0; f < 4; ++f) {
    TestFrame frame;
    frame.stride = animation.format.width;
    frame.wait_ms = 50;
    frame.pixels.resize(64 * 40);
    for (int y = 0; y < 40; ++y) {
      for (int x = 0; x < 64; ++x) {
        frame.pixels[static_cast<std::size_t>(y * 64 + x)] =
            pattern[static_cast<std::size_t>(x + y + 7 * f)];
      }
    }
    animation.frames.push_back(std::move(frame));
  }
  const ApngFile file = Read(Encode(animation));
  EXPECT_EQ(file.bit_depth, 8);
  ExpectShowsAnimation(animation, file);
}

TEST(ApngEncoderTest, MoreIndicesThanAPaletteHoldsBesidesItsTransparentEntryGiveRgba) {
  // Frame 0 uses 255 indices; frame 3 brings the 256th, for which the palette has no room.
  TestAnimation animation =
      test::SpriteAnimation(PixelForm::kIndexed8, {.width = 32, .height = 16, .frames = 5});
  for (std::size_t f = 0; f < animation.frames.size(); ++f) {
    TestFrame& frame = animation.frames[f];
    for (std::int32_t i = 0; i < 255; ++i) {
      frame.pixels[static_cast<std::size_t>((i / 32) * frame.stride + i % 32)] =
          static_cast<std::uint8_t>(i);
    }
    if (f >= 3) frame.pixels[static_cast<std::size_t>(15 * frame.stride + 31)] = 255;
  }
  const ApngFile file = Read(Encode(animation, false));
  EXPECT_EQ(file.colour_type, 6);
  ExpectShowsAnimation(animation, file);
  // With a transparent index among them, 256 indices fit: it is the transparent entry.
  animation.format.transparent_index = 7;
  const ApngFile keyed = Read(Encode(animation, false));
  EXPECT_EQ(keyed.colour_type, 3);
  EXPECT_EQ(keyed.palette_entries, 256u);
  ExpectShowsAnimation(animation, keyed);
}

TEST(ApngEncoderTest, AlikeFramesMergeIntoOneWithTheirWaitsAdded) {
  TestAnimation animation = test::SpriteAnimation(PixelForm::kIndexed8, {.frames = 4});
  // Frames: A, A, B, B, B, C: the copies only add their waits.
  std::vector<TestFrame> frames = {animation.frames[0], animation.frames[0], animation.frames[1],
                                   animation.frames[1], animation.frames[1], animation.frames[2]};
  const std::uint32_t waits[] = {10, 0, 20, 300, 4, 50};
  for (std::size_t i = 0; i < frames.size(); ++i) frames[i].wait_ms = waits[i];
  // A hint that covers nothing: the frame is alike as far as the caller knows.
  frames[4].changed = sprite::Rect{0, 0, 0, 0};
  animation.frames = frames;
  for (const bool with_changed : {true, false}) {
    const ApngFile file = Read(Encode(animation, with_changed));
    ASSERT_EQ(file.frames.size(), 3u);
    EXPECT_EQ(file.frames[0].delay_num, 10);
    EXPECT_EQ(file.frames[1].delay_num, 324);
    EXPECT_EQ(file.frames[2].delay_num, 50);
    EXPECT_EQ(file.frames[1].delay_den, 1000);
    ExpectShowsAnimation(animation, file);
  }
}

TEST(ApngEncoderTest, AllFramesAlikeGiveOneFrameShownForTheirWholeTime) {
  TestAnimation animation = test::SpriteAnimation(PixelForm::kRgb32, {.frames = 1});
  animation.frames.assign(5, animation.frames[0]);
  for (TestFrame& frame : animation.frames) frame.wait_ms = 7;
  const ApngFile file = Read(Encode(animation, false));
  ASSERT_EQ(file.frames.size(), 1u);
  EXPECT_EQ(file.num_frames, 1u);
  EXPECT_EQ(file.frames[0].delay_num, 35);
}

TEST(ApngEncoderTest, WaitsBeyondSixteenBitsStayExact) {
  TestAnimation animation = test::SpriteAnimation(PixelForm::kIndexed8, {.frames = 5});
  const std::uint32_t waits[] = {0, 65537, 70000, 4294967295u, 1};
  for (std::size_t i = 0; i < 5; ++i) animation.frames[i].wait_ms = waits[i];
  const ApngFile file = Read(Encode(animation));
  // 65537 ms needs a second piece and 2^32 - 1 ms 67 pieces of at most 65535 s and a rest.
  EXPECT_GT(file.frames.size(), 5u);
  ExpectShowsAnimation(animation, file);
}

TEST(ApngEncoderTest, OnePixelOneFrame) {
  TestAnimation animation = test::SpriteAnimation(
      PixelForm::kIndexed8, {.width = 1, .height = 1, .sprite_w = 1, .sprite_h = 1, .frames = 1});
  const ApngFile file = Read(Encode(animation));
  ASSERT_EQ(file.frames.size(), 1u);
  EXPECT_EQ(file.width, 1u);
  ExpectShowsAnimation(animation, file);
}

TEST(ApngEncoderTest, SidesAtTheLimitAndLargeStreamsSplitOverChunks) {
  for (const auto& [w, h] : {std::pair{kMaxAnimationSide, 1}, std::pair{1, kMaxAnimationSide}}) {
    TestAnimation animation = test::SpriteAnimation(
        PixelForm::kIndexed8, {.width = w, .height = h, .sprite_w = 1, .sprite_h = 1, .frames = 2});
    ExpectShowsAnimation(animation, Read(Encode(animation)));
  }
  // Noise does not compress: the frames' streams are several chunks long each.
  TestAnimation noisy =
      test::SpriteAnimation(PixelForm::kArgb32, {.width = 700, .height = 700, .frames = 2});
  for (std::size_t f = 0; f < noisy.frames.size(); ++f) {
    Scramble(&noisy.frames[f], static_cast<std::uint32_t>(f + 1));
    noisy.frames[f].changed.reset();
  }
  const ApngFile file = Read(Encode(noisy));
  EXPECT_GT(std::count(file.chunk_types.begin(), file.chunk_types.end(), "IDAT"), 1);
  EXPECT_GT(std::count(file.chunk_types.begin(), file.chunk_types.end(), "fdAT"), 1);
  EXPECT_EQ(file.colour_type, 6);
  ExpectShowsAnimation(noisy, file);
}

TEST(ApngEncoderTest, ChangedRectanglesReachingOutsideThePictureAreClipped) {
  TestAnimation animation = test::SpriteAnimation(PixelForm::kIndexed8);
  for (TestFrame& frame : animation.frames) {
    sprite::Rect& rect = *frame.changed;
    rect = {rect.x - 1000, rect.y - 1000, rect.w + 2000, rect.h + 2000};
  }
  animation.frames[3].changed = sprite::Rect{INT32_MIN / 2, INT32_MIN / 2, INT32_MAX, INT32_MAX};
  ExpectShowsAnimation(animation, Read(Encode(animation)));
}

TEST(ApngEncoderTest, RandomAnimationsShowAsHandedIn) {
  for (std::uint32_t seed = 1; seed <= 60; ++seed) {
    SCOPED_TRACE(seed);
    const TestAnimation animation = test::RandomAnimation(seed);
    ExpectShowsAnimation(animation, Read(Encode(animation)));
  }
}

// The frames are compressed on worker threads, and rewritten there when the palette outgrows its
// bit depth or the colours widen to RGBA: the file must not depend on how many there are.
TEST(ApngEncoderTest, TheFileIsTheSameWhateverTheNumberOfThreads) {
  std::vector<TestAnimation> animations;
  TestAnimation growing;
  for (const int colours : {1, 3, 12, 60}) {
    TestAnimation part = ZoomedNoise(colours, 12, static_cast<std::uint32_t>(colours));
    growing.format = part.format;
    for (TestFrame& frame : part.frames) growing.frames.push_back(std::move(frame));
  }
  animations.push_back(std::move(growing));
  TestAnimation widening = test::SpriteAnimation(
      PixelForm::kArgb32, {.width = 90, .height = 40, .frames = 60, .step_x = 1, .step_y = 0});
  // From frame 37 on, one pixel inside that frame's changed rectangle is translucent: later
  // frames keep it, as their rectangles, which no longer reach it, say.
  const sprite::Rect at = *widening.frames[37].changed;
  for (std::size_t f = 37; f < widening.frames.size(); ++f) {
    TestFrame& late = widening.frames[f];
    late.pixels[static_cast<std::size_t>(at.y * late.stride + at.x * 4 + 3)] = 0x40;
  }
  animations.push_back(std::move(widening));
  for (std::uint32_t seed = 1; seed <= 6; ++seed) animations.push_back(test::RandomAnimation(seed));

  for (std::size_t i = 0; i < animations.size(); ++i) {
    SCOPED_TRACE(i);
    const std::vector<std::uint8_t> one = Encode(animations[i], true, 1);
    ExpectShowsAnimation(animations[i], Read(one));
    for (const unsigned threads : {2u, 3u, 8u}) {
      EXPECT_TRUE(Encode(animations[i], true, threads) == one) << threads << " threads";
    }
  }
  EXPECT_EQ(Read(Encode(animations[0], true, 8)).bit_depth, 8);
  EXPECT_EQ(Read(Encode(animations[1], true, 8)).colour_type, 6);
}

// An encoder used again after a failure, or begun again half-way, starts clean while its
// workers may still hold frames of the animation before.
TEST(ApngEncoderTest, BeginningAgainHalfWayGivesTheSameFile) {
  const TestAnimation animation = test::SpriteAnimation(PixelForm::kRgb32, {.frames = 30});
  const std::vector<std::uint8_t> expected = Encode(animation, true, 4);
  ApngEncoder encoder(4);
  std::string error;
  ASSERT_TRUE(encoder.Begin(animation.format, &error));
  for (std::size_t f = 0; f < 20; ++f)
    ASSERT_TRUE(encoder.AddFrame(animation.frames[f].View(true), &error));
  EXPECT_FALSE(encoder.AddFrame({nullptr, 0, 10, std::nullopt}, &error));
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(encoder.Begin(animation.format, &error));
    const std::size_t count = round == 0 ? 10 : animation.frames.size();
    for (std::size_t f = 0; f < count; ++f) {
      ASSERT_TRUE(encoder.AddFrame(animation.frames[f].View(true), &error)) << error;
    }
  }
  std::vector<std::uint8_t> file;
  ASSERT_TRUE(encoder.Finish(&file, &error)) << error;
  EXPECT_TRUE(file == expected);
}

TEST(ApngEncoderTest, RefusesWhatItCannotWrite) {
  ApngEncoder encoder;
  std::string error;
  std::vector<std::uint8_t> bytes;
  EXPECT_FALSE(encoder.AddFrame({}, &error));
  EXPECT_FALSE(encoder.Finish(&bytes, &error));
  AnimationFormat format;
  for (const auto& [w, h] : {std::pair{0, 5}, std::pair{5, -1}, std::pair{kMaxAnimationSide + 1, 1},
                             std::pair{kMaxAnimationSide, kMaxAnimationSide}}) {
    format.width = w;
    format.height = h;
    error.clear();
    EXPECT_FALSE(encoder.Begin(format, &error)) << w << " x " << h;
    EXPECT_FALSE(error.empty());
  }
  format.width = 4;
  format.height = 2;
  format.transparent_index = 256;
  EXPECT_FALSE(encoder.Begin(format, &error));
  format.transparent_index = -1;
  format.form = PixelForm::kRgb32;
  ASSERT_TRUE(encoder.Begin(format, &error));
  EXPECT_FALSE(encoder.Finish(&bytes, &error)) << "no frames";
  const std::vector<std::uint8_t> pixels(64, 0);
  ASSERT_TRUE(encoder.Begin(format, &error));
  EXPECT_FALSE(encoder.AddFrame({pixels.data(), 15, 10, std::nullopt}, &error)) << "stride";
  EXPECT_FALSE(encoder.AddFrame({pixels.data(), 16, 10, std::nullopt}, &error))
      << "nothing after a failure";
  ASSERT_TRUE(encoder.Begin(format, &error));
  EXPECT_FALSE(encoder.AddFrame({nullptr, 16, 10, std::nullopt}, &error));
  // Rows running upwards are taken.
  ASSERT_TRUE(encoder.Begin(format, &error));
  EXPECT_TRUE(encoder.AddFrame({pixels.data() + 16, -16, 10, std::nullopt}, &error)) << error;
  EXPECT_TRUE(encoder.Finish(&bytes, &error)) << error;
}

}  // namespace
}  // namespace tamblin::export_
