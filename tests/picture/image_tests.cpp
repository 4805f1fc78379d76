#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "common/memory.h"
#include "picture/image.h"
#include "support/recording_message_sink.h"

namespace tamblin::picture {
namespace {

using test::RecordingMessageSink;

TEST(ImageTest, BitmapIsZeroedWithWhiteThenBlackMap) {
  Image* image = ImageNewBitmap(13, 2);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->kind, ImageKind::Bitmap);
  EXPECT_EQ(image->depth, 1u);
  EXPECT_EQ(image->bytes_per_pixel, 0u);
  EXPECT_EQ(image->name, nullptr);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(image->data[i], 0) << i;
  EXPECT_EQ(image->colormap.count, 2u);
  EXPECT_EQ(image->colormap.capacity, 2u);
  EXPECT_EQ(image->colormap.red[0], 65535);
  EXPECT_EQ(image->colormap.blue[0], 65535);
  EXPECT_EQ(image->colormap.green[1], 0);
  ImageFree(image);
}

TEST(ImageTest, IndexedCapacityFollowsDepth) {
  Image* image = ImageNewIndexed(5, 3, 8);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->colormap.capacity, 256u);
  EXPECT_EQ(image->colormap.count, 0u);
  EXPECT_EQ(image->bytes_per_pixel, 1u);
  // Rows rounded up to 8 pixels: the last byte of the 24-byte block is usable.
  image->data[23] = 1;
  ImageFree(image);

  Image* four = ImageNewIndexed(3, 1, 4);
  ASSERT_NE(four, nullptr);
  EXPECT_EQ(four->colormap.capacity, 16u);
  EXPECT_EQ(four->bytes_per_pixel, 1u);
  ImageFree(four);
}

TEST(ImageTest, TrueColorHasNoMap) {
  Image* image = ImageNewTrueColor(4, 2);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->depth, 24u);
  EXPECT_EQ(image->bytes_per_pixel, 3u);
  EXPECT_EQ(image->colormap.red, nullptr);
  EXPECT_EQ(image->colormap.capacity, 0u);
  image->data[23] = 7;
  ImageFree(image);  // frees no arrays; AddressSanitizer would flag a bad free
}

// A block left for a reader to overwrite is not cleared, except the bytes past the last row that
// widening rows in place uses. The sanitizer build fills fresh blocks with a non-zero byte, and
// a block just freed after filling it with one is likely to come back here.
TEST(ImageTest, OverwrittenBlockClearsOnlyTheWideningBytes) {
  struct Case {
    std::uint32_t depth;  // 0: true colour
    std::size_t rows_bytes;
    std::size_t block_bytes;
  };
  for (const Case& c : {Case{0, 5 * 3 * 3, 8 * 3 * 3}, Case{8, 5 * 3, 8 * 3}, Case{4, 5 * 3, 8 * 3}}) {
    SCOPED_TRACE(c.depth);
    void* dirty = std::malloc(c.block_bytes);
    std::memset(dirty, 0xAB, c.block_bytes);
    std::free(dirty);
    Image* image = c.depth == 0 ? ImageNewTrueColor(5, 3, PixelBlock::kOverwritten)
                                : ImageNewIndexed(5, 3, c.depth, PixelBlock::kOverwritten);
    ASSERT_NE(image, nullptr);
    for (std::size_t i = c.rows_bytes; i < c.block_bytes; ++i) EXPECT_EQ(image->data[i], 0) << i;
    ImageFree(image);
  }
}

TEST(ImageTest, DepthColorsTable) {
  EXPECT_EQ(DepthColors(0), 1u);
  EXPECT_EQ(DepthColors(4), 16u);
  EXPECT_EQ(DepthColors(8), 256u);
  EXPECT_EQ(DepthColors(31), 1u << 31);
  EXPECT_EQ(DepthColors(32), 1u << 31);
  EXPECT_EQ(DepthColors(40), 1u << 31);
}

TEST(ImageTest, OversizedPicturesAreRefused) {
  struct Case {
    std::uint32_t width, height;
  } cases[] = {{32769, 1}, {1, 32769}, {0xFFFFFFFF, 0xFFFFFFFF}};
  for (const Case& c : cases) {
    RecordingMessageSink sink;
    EXPECT_EQ(ImageNewIndexed(c.width, c.height, 8), nullptr) << c.width << "x" << c.height;
    EXPECT_EQ(ImageNewTrueColor(c.width, c.height), nullptr);
    EXPECT_EQ(ImageNewBitmap(c.width, c.height), nullptr);
    EXPECT_EQ(sink.Lines(), std::vector<std::string>(3, "ERROR: Picture too large."));
  }
  RecordingMessageSink sink;
  // Sides within the limit, pixel block beyond it.
  EXPECT_EQ(ImageNewIndexed(20000, 20000, 8), nullptr);
  EXPECT_EQ(ImageNewTrueColor(10000, 10000), nullptr);
  EXPECT_EQ(sink.Lines(), std::vector<std::string>(2, "ERROR: Picture too large."));
  // A forged depth would ask for a 4 GiB colour map.
  EXPECT_EQ(ImageNewIndexed(1, 1, 32), nullptr);
  // The largest side is still accepted when the block fits.
  Image* wide = ImageNewBitmap(32768, 1);
  EXPECT_NE(wide, nullptr);
  ImageFree(wide);
}

TEST(ImageTest, AllocationFailureLeavesNothing) {
  RecordingMessageSink sink;
  for (long successes = 0; successes < 5; ++successes) {
    common::FailAllocationsAfter(successes);
    Image* image = ImageNewIndexed(4, 4, 8);
    common::FailAllocationsAfter(-1);
    // Five allocations are needed: record, three arrays, pixels. LeakSanitizer checks the rest.
    EXPECT_EQ(image, nullptr) << successes;
  }
}

}  // namespace
}  // namespace tamblin::picture
