// Single pictures as PNG files, read back by libpng.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "apng_reader.h"
#include "export/png_encoder.h"
#include "test_animation.h"

namespace tamblin::export_ {
namespace {

// The sprite frame's rows carry five bytes of 0xee after the last pixel, so equality with
// ShownRgba, which steps by the stride, also shows that the encoder leaves that gap out of the
// picture.
TEST(PngEncoderTest, EachFormReadsBackAsItsPixelsWithoutAnimationChunks) {
  for (const PixelForm form : {PixelForm::kIndexed8, PixelForm::kRgb32, PixelForm::kArgb32}) {
    test::TestAnimation animation = test::SpriteAnimation(form, {.frames = 1});
    // No pixel of these frames holds index 0, because SpriteAnimation keeps the background's index
    // where the sprite is transparent. The indexed picture therefore reads back fully opaque
    // although a transparent index is set.
    animation.format.transparent_index = form == PixelForm::kIndexed8 ? 0 : -1;
    const test::TestFrame& frame = animation.frames[0];
    std::vector<std::uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(EncodePng(animation.format, frame.pixels.data(), frame.stride, &bytes, &error))
        << error;
    test::ApngFile file;
    ASSERT_TRUE(test::ReadApng(bytes, &file, &error)) << error;
    EXPECT_FALSE(file.animated);
    EXPECT_EQ(std::count(file.chunk_types.begin(), file.chunk_types.end(), "fcTL"), 0);
    EXPECT_EQ(file.default_image, test::ShownRgba(animation.format, frame));
  }
}

TEST(PngEncoderTest, TransparentIndexUsedGivesTrnsAndReadsTransparent) {
  const std::uint8_t pixels[] = {0, 3, 3, 0, 7, 0};
  AnimationFormat format;
  format.width = 3;
  format.height = 2;
  format.palette = test::TestPalette();
  format.transparent_index = 0;
  std::vector<std::uint8_t> bytes;
  std::string error;
  ASSERT_TRUE(EncodePng(format, pixels, 3, &bytes, &error)) << error;
  test::ApngFile file;
  ASSERT_TRUE(test::ReadApng(bytes, &file, &error)) << error;
  EXPECT_TRUE(file.has_trns);
  // The highest index used is 7, so the palette is expected to hold entries 0 to 7 rather than all
  // 256.
  EXPECT_EQ(file.palette_entries, 8u);
  const std::uint8_t alphas[] = {0, 255, 255, 0, 255, 0};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(file.default_image.rgba[4 * i + 3], alphas[i]) << i;
}

TEST(PngEncoderTest, RefusesAMissingPictureAndShortRows) {
  AnimationFormat format;
  format.width = 3;
  format.height = 2;
  std::vector<std::uint8_t> bytes;
  std::string error;
  const std::uint8_t pixels[6] = {};
  EXPECT_FALSE(EncodePng(format, nullptr, 3, &bytes, &error));
  // Three pixels of one byte each need a stride of at least 3; with 2 the rows would overlap.
  EXPECT_FALSE(EncodePng(format, pixels, 2, &bytes, &error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace tamblin::export_
