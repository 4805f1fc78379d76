#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "reference_blit.h"
#include "sheet/pack_frame.h"
#include "sprite/packed_frame.h"
#include "sprite/rect_copy.h"
#include "sprite/transparent_blitter.h"
#include "support/test_pic.h"

namespace tamblin::sprite {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::ReferenceTransparentBlit;

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// A sprite with transparent stretches of every length: long holes, single pixels, solid runs.
Bytes RandomSprite(int w, int h, std::mt19937& random) {
  Bytes pixels(static_cast<std::size_t>(w) * h);
  std::size_t i = 0;
  while (i < pixels.size()) {
    const std::size_t run = 1 + random() % 12;
    const bool drawn = random() % 2 == 0;
    for (std::size_t k = 0; k < run && i < pixels.size(); ++k, ++i) {
      pixels[i] = drawn ? static_cast<std::uint8_t>(1 + random() % 255) : 0;
    }
  }
  return pixels;
}

// A lens: most rows a transparent stretch, a drawn one and a transparent one (the usual sprite
// row), with rows that are wholly drawn, wholly transparent, or touch one edge between them.
Bytes LensSprite(int w, int h) {
  Bytes pixels(static_cast<std::size_t>(w) * h, 0);
  for (int j = 0; j < h; ++j) {
    const int lead = (j * 3) % (w + 1);
    const int drawn = j % 4 == 3 ? 0 : std::max(0, w - lead - (j % 3));
    for (int i = lead; i < lead + drawn && i < w; ++i) {
      pixels[static_cast<std::size_t>(j) * w + i] = static_cast<std::uint8_t>(1 + (i ^ j) % 255);
    }
  }
  return pixels;
}

// The packed form of a top-first plain frame, made by the packer from a sheet holding it.
Bytes Pack(const Bytes& frame, int w, int h) {
  test::TestPic sheet(w + 2, h + 2);
  sheet.Frame(0, 0, w + 2, h + 2, [&](int i, int j) { return frame[j * w + i]; });
  Bytes out(3 * frame.size());
  out.resize(sheet::PackFrame(sheet.pic, 0, 0, w + 2, h + 2, -1, out.data()));
  return out;
}

// A surface with guard bytes on both sides, filled with a pattern transparency must keep.
struct Surface {
  static constexpr int kGuard = 16;
  Surface(int width, int height)
      : w(width), h(height), bytes(static_cast<std::size_t>(width) * height + 2 * kGuard) {
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
  }
  std::uint8_t* Pixels() { return bytes.data() + kGuard; }
  int w;
  int h;
  Bytes bytes;
};

// Plain and packed blits against the reference at every position around a small surface,
// for frames narrower than it, as wide and wider (overhanging both sides).
TEST(ClippedBlitters, MatchTheReferenceAtEveryClipPosition) {
  std::mt19937 random(1234);
  const int sw = 16;
  const int sh = 10;
  const struct {
    int w;
    int h;
  } sizes[] = {{1, 1}, {5, 3}, {13, 7}, {16, 10}, {23, 4}, {9, 14}, {40, 12}};
  for (const auto size : sizes) {
    for (const bool lens : {false, true}) {
      const Bytes frame = lens ? LensSprite(size.w, size.h) : RandomSprite(size.w, size.h, random);
      const Bytes packed = Pack(frame, size.w, size.h);
      for (int y = -size.h - 1; y <= sh + 1; ++y) {
        for (int x = -size.w - 1; x <= sw + 1; ++x) {
          Surface expected(sw, sh), plain(sw, sh), run(sw, sh);
          ReferenceTransparentBlit(frame.data(), size.w, size.h, expected.Pixels(), sw, sh, x, y);
          BlitTransparentClipped(frame.data(), size.w, size.h,
                                 IndexedSurface(plain.Pixels(), sw, sh, -1), x, y);
          BlitPackedClipped(packed.data(), size.w, size.h, IndexedSurface(run.Pixels(), sw, sh, -1),
                            x, y);
          ASSERT_EQ(plain.bytes, expected.bytes)
              << size.w << "x" << size.h << " at " << x << "," << y;
          ASSERT_EQ(run.bytes, expected.bytes)
              << (lens ? "lens " : "") << size.w << "x" << size.h << " at " << x << "," << y;
        }
      }
    }
  }
}

TEST(TransparentCopyRows, MatchesAByteLoopForEveryWidth) {
  std::mt19937 random(99);
  for (int width = 1; width <= 40; ++width) {
    Bytes src = RandomSprite(width, 3, random);
    // Whole words of zeros and of drawn pixels, the two shortcuts.
    if (width >= 16) {
      std::fill(src.begin(), src.begin() + 8, 0);
      std::fill(src.begin() + 8, src.begin() + 16, 9);
    }
    Surface expected(width + 5, 3), actual(width + 5, 3);
    ReferenceTransparentBlit(src.data(), width, 3, expected.Pixels(), width + 5, 3, 2, 0);
    TransparentCopyRows(src.data(), actual.Pixels() + 2, 3, width, 0, 5);
    ASSERT_EQ(actual.bytes, expected.bytes) << width;
  }
}

TEST(PackedBlitter, RowDrawnAtMinusThreeSplitsTheCopyRun) {
  const Bytes packed = {0x02, 0x00, 0x03, 0x01, 0x07, 0x07, 0x07, 0x01, 0x00};
  Bytes surface(100, 0xAA);
  BlitPackedClipped(packed.data(), 6, 1, IndexedSurface(surface.data(), 100, 1, -1), -3, 0);
  EXPECT_EQ(surface[0], 7);
  EXPECT_EQ(surface[1], 7);
  EXPECT_EQ(surface[2], 0xAA);
  EXPECT_EQ(surface[3], 0xAA);
}

TEST(ClippedBlitters, FrameAboveTheSurfaceLosesItsFirstStoredRows) {
  Bytes frame(4 * 8);
  for (int j = 0; j < 8; ++j) {
    for (int i = 0; i < 4; ++i) frame[j * 4 + i] = static_cast<std::uint8_t>(1 + j);
  }
  const Bytes packed = Pack(frame, 4, 8);
  for (const bool use_packed : {false, true}) {
    Bytes surface(4 * 6, 0);
    if (use_packed) {
      BlitPackedClipped(packed.data(), 4, 8, IndexedSurface(surface.data(), 4, 6, -1), 0, -5);
    } else {
      BlitTransparentClipped(frame.data(), 4, 8, IndexedSurface(surface.data(), 4, 6, -1), 0, -5);
    }
    EXPECT_EQ(surface[0], 6) << use_packed;
    EXPECT_EQ(surface[2 * 4], 8) << use_packed;
    EXPECT_EQ(surface[3 * 4], 0) << use_packed;
  }
}

// Wholly outside, hostile or empty: nothing is drawn, and no memory is touched at all (the
// surface pointers are null).
TEST(ClippedBlitters, NothingIsTouchedWhenNothingIsVisible) {
  Bytes frame(20 * 10, 5);
  const Bytes packed = Pack(frame, 20, 10);
  const struct {
    std::int32_t x, y, w, h;
  } cases[] = {
      {100, 0, 20, 10},     {0, 50, 20, 10},         {-20, 0, 20, 10},  {0, -10, 20, 10},
      {kMax, 0, 20, 10},    {0, kMax, 20, 10},       {kMin, 0, 20, 10}, {0, kMin, 20, 10},
      {kMin, kMin, 20, 10}, {5, 5, 0, 10},           {5, 5, 10, 0},     {5, 5, -3, 10},
      {5, 5, 10, -3},       {kMax - 5, 0, kMax, 10}, {-5, 0, kMin, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << "," << c.y << " " << c.w << "x" << c.h);
    if (c.w == 20 && c.h == 10) {
      BlitTransparentClipped(frame.data(), 20, 10, IndexedSurface(nullptr, 100, 50, -1), c.x, c.y);
      BlitPackedClipped(packed.data(), 20, 10, IndexedSurface(nullptr, 100, 50, -1), c.x, c.y);
    }
    CopyRectClipped(IndexedSurface(frame.data(), 100, 50, -1), IndexedSurface(nullptr, 100, 50, -1),
                    c.x, c.y, c.w, c.h);
  }
}

// Rectangles that reach past the surface from near the 32-bit limits are clipped exactly:
// x + w is never allowed to overflow.
TEST(CopyRectClipped, HugeRectanglesAreClippedExactly) {
  const struct {
    std::int32_t x, y, w, h;
    int left, top, right, bottom;  // the surface pixels expected to be copied
  } cases[] = {
      {-1000, -1000, kMax, kMax, 0, 0, 8, 4},       {5, 1, kMax, kMax, 5, 1, 8, 4},
      {kMin + 2, kMin + 3, kMax, kMax, 0, 0, 1, 2}, {kMax, 0, kMax, 4, 0, 0, 0, 0},
      {kMin, kMin, kMax, kMax, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
    Surface src(8, 4), dst(8, 4);
    for (int i = 0; i < 32; ++i) src.Pixels()[i] = static_cast<std::uint8_t>(100 + i);
    Bytes expected = dst.bytes;
    for (int y = c.top; y < c.bottom; ++y) {
      for (int x = c.left; x < c.right; ++x) {
        expected[Surface::kGuard + y * 8 + x] = src.Pixels()[y * 8 + x];
      }
    }
    CopyRectClipped(IndexedSurface(src.Pixels(), 8, 4, -1), IndexedSurface(dst.Pixels(), 8, 4, -1),
                    c.x, c.y, c.w, c.h);
    EXPECT_EQ(dst.bytes, expected);
  }
}

TEST(CopyRows, CopiesExactlyTheWidth) {
  for (const auto copy : {&CopyRows, &CopyRowsBytes}) {
    for (int width = 1; width <= 9; ++width) {
      const int row = 12;
      Bytes src(row * 3);
      for (std::size_t i = 0; i < src.size(); ++i) src[i] = static_cast<std::uint8_t>(1 + i);
      Bytes dst(row * 3, 0);
      copy(src.data() + 1, dst.data() + 1, 3, width, row - width);
      for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < row; ++c) {
          const bool inside = c >= 1 && c < 1 + width;
          ASSERT_EQ(dst[r * row + c], inside ? src[r * row + c] : 0)
              << "width " << width << " row " << r << " column " << c;
        }
      }
    }
    Bytes untouched(4, 0);
    const Bytes src(4, 9);
    copy(src.data(), untouched.data(), 0, 4, 0);
    copy(src.data(), untouched.data(), 2, 0, 0);
    EXPECT_EQ(untouched, Bytes(4, 0));
  }
}

}  // namespace
}  // namespace tamblin::sprite
