// The shared 640 x 480 sample pictures, when they are present.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "picture/picture_formats.h"
#include "support/recording_message_sink.h"

namespace tamblin::picture {
namespace {

// The workload pictures live beside the project root, not inside it.
const std::filesystem::path kData =
    std::filesystem::path(TAMBLIN_SOURCE_DIR) / ".." / "shared" / "bench" / "data";

// Owns one raw image for the length of a test body. A failed ASSERT returns from the body at once,
// and the destructor then still frees what was loaded so far.
struct Loaded {
  Image* image = nullptr;
  ~Loaded() { ImageFree(image); }
};

// Gives the caller an image to free, or null when the picture can't be read. release() takes the
// image away from the local DecodedPicture, which would otherwise destroy it on return.
Image* Read(const std::string& file) {
  const std::string path = (kData / file).string();
  DecodedPicture read;
  return ReadPicture(path.c_str(), &read) ? read.image.release() : nullptr;
}

class SamplePicturesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip here keeps the test body from running. Only the directory is looked for: a single
    // missing file in it still fails the test, through the null checks.
    if (!std::filesystem::is_directory(kData)) GTEST_SKIP() << kData << " is not there";
  }
};

TEST_F(SamplePicturesTest, EightBitEncodingsHoldTheSamePicture) {
  test::RecordingMessageSink sink;
  Loaded pcx, bmp, rle8;
  pcx.image = Read("picture_640x480_8bit_rle.pcx");
  bmp.image = Read("picture_640x480_8bit.bmp");
  rle8.image = Read("picture_640x480_8bit_rle8.bmp");
  ASSERT_NE(pcx.image, nullptr);
  ASSERT_NE(bmp.image, nullptr);
  ASSERT_NE(rle8.image, nullptr);
  EXPECT_TRUE(sink.Lines().empty());
  for (const Image* other : {bmp.image, rle8.image}) {
    ASSERT_EQ(other->width, 640u);
    ASSERT_EQ(other->height, 480u);
    ASSERT_EQ(other->colormap.count, 256u);
    // One index byte per pixel, 640 * 480 = 307,200 in all. The count is fixed, so the size
    // asserts must come first.
    EXPECT_EQ(std::memcmp(other->data, pcx.image->data, 640 * 480), 0);
    for (int i = 0; i < 256; ++i) {
      ASSERT_EQ(other->colormap.red[i], pcx.image->colormap.red[i]) << i;
      ASSERT_EQ(other->colormap.green[i], pcx.image->colormap.green[i]) << i;
      ASSERT_EQ(other->colormap.blue[i], pcx.image->colormap.blue[i]) << i;
    }
  }
}

TEST_F(SamplePicturesTest, AbsoluteRunsAndTrueColourLoadWhole) {
  test::RecordingMessageSink sink;
  Loaded absolute, rgb;
  absolute.image = Read("picture_640x480_8bit_rle8_absolute.bmp");
  rgb.image = Read("picture_640x480_24bit.bmp");
  ASSERT_NE(absolute.image, nullptr);
  ASSERT_NE(rgb.image, nullptr);
  // A stream that ended early or lost its way would show "Short read within Data.".
  EXPECT_TRUE(sink.Lines().empty());
  EXPECT_EQ(absolute.image->width, 640u);

  // The 24-bit sample is the 8-bit one spelled out through its palette.
  Loaded indexed;
  indexed.image = Read("picture_640x480_8bit.bmp");
  ASSERT_NE(indexed.image, nullptr);
  ASSERT_EQ(rgb.image->kind, ImageKind::TrueColor);
  const Colormap& map = indexed.image->colormap;
  for (std::size_t i = 0; i < 640 * 480; ++i) {
    const std::uint8_t index = indexed.image->data[i];
    // Three bytes a pixel, blue first, with no padding between rows: pixel 640, the first of the
    // second row, starts at byte 1920.
    const std::uint8_t* bgr = rgb.image->data + 3 * i;
    ASSERT_EQ(bgr[0], map.blue[index] >> 8) << i;
    ASSERT_EQ(bgr[1], map.green[index] >> 8) << i;
    ASSERT_EQ(bgr[2], map.red[index] >> 8) << i;
  }
}

}  // namespace
}  // namespace tamblin::picture
