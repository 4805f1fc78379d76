#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "sprite/alpha_blend.h"
#include "sprite/blend_row.h"
#include "sprite/blend_row_isa.h"
#include "sprite/frame_drawer_for.h"
#include "sprite/packed_frame32.h"
#include "sprite/surface.h"

namespace tamblin::sprite {
namespace {

using Words = std::vector<std::uint32_t>;

TEST(AlphaBlend, TruncatesTowardZeroOnEitherSide) {
  struct Case {
    std::int32_t s, b, a;
    std::uint32_t expected;
  };
  // B + (S - B) * a / 255, rounded toward zero whether S lies above or below B.
  const Case cases[] = {
      {200, 10, 0, 10},    {200, 10, 255, 200}, {200, 10, 1, 10},    {10, 200, 1, 200},
      {200, 10, 127, 104}, {10, 200, 127, 106}, {200, 10, 128, 105}, {10, 200, 128, 105},
      {200, 10, 254, 199}, {10, 200, 254, 11},  {255, 0, 1, 1},      {0, 255, 1, 254},
      {255, 0, 128, 128},  {0, 255, 128, 127},  {0, 255, 254, 1},    {255, 0, 254, 254},
      {77, 77, 128, 77},   {0, 0, 255, 0},      {255, 255, 0, 255},  {1, 0, 254, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BlendChannel(c.s, c.b, c.a), c.expected) << c.s << " over " << c.b << " at " << c.a;
  }
  // Every channel on its own.
  EXPECT_EQ(BlendOver(0x80C80A64u, 0x000AC864u), 0x00696964u);
  EXPECT_EQ(BlendOver(0x00FFFFFFu, 0x00123456u), 0x00123456u);
  EXPECT_EQ(BlendOver(0xFFFFFFFFu, 0x00123456u), 0x00FFFFFFu);
}

// The four-pixel blend gives the one-pixel formula's result for every alpha, over channels
// above, below and equal to the target's.
TEST(AlphaBlend, FourAtATimeIsTheFormulaExactly) {
  for (std::uint32_t a = 0; a < 256; ++a) {
    for (std::uint32_t s = 0; s < 256; s += 3) {
      for (std::uint32_t b = 0; b < 256; b += 5) {
        const std::uint32_t source[4] = {
            a << 24 | s << 16 | b << 8 | (s ^ b), a << 24 | b << 16 | s << 8 | 255,
            a << 24 | s << 16 | s << 8 | s, (255 - a) << 24 | s << 16 | b << 8 | 0};
        const std::uint32_t under[4] = {b << 16 | s << 8 | (b ^ 0x5A), s << 16 | b << 8 | 0,
                                        b << 16 | b << 8 | b, (s ^ b) << 16 | s << 8 | b};
        std::uint32_t four[4] = {under[0], under[1], under[2], under[3]};
        BlendOver4(source, four);
        for (int k = 0; k < 4; ++k) {
          ASSERT_EQ(four[k], BlendOver(source[k], under[k]))
              << a << " " << s << " " << b << " " << k;
        }
      }
    }
  }
}

std::vector<BlendRowIsa> SupportedIsas() {
  std::vector<BlendRowIsa> isas;
  for (BlendRowIsa isa : kBlendRowIsas) {
    if (BlendRowIsaSupported(isa)) isas.push_back(isa);
  }
  return isas;
}

// Every set's row gives the one-pixel formula's result for every alpha, over channels above,
// below and equal to the target's, at every length up to a few vectors (so that each set's
// wide steps and its tail both run) and from every start within a vector.
TEST(BlendRow, EverySetIsTheFormulaExactly) {
  ScopedBlendRowIsa restore;
  Words source;
  Words under;
  for (std::uint32_t a = 0; a < 256; ++a) {
    for (std::uint32_t s = 0; s < 256; s += 7) {
      for (std::uint32_t b = 0; b < 256; b += 11) {
        source.push_back(a << 24 | s << 16 | b << 8 | (s ^ b));
        under.push_back(b << 16 | s << 8 | (a ^ 0x5A));
      }
    }
  }
  // Runs of one kind as well, which the rows copy or skip whole.
  for (std::uint32_t i = 0; i < 64; ++i) {
    source.push_back(0xFF000000u | i * 0x030507u);
    under.push_back(i * 0x010101u);
  }
  for (std::uint32_t i = 0; i < 64; ++i) {
    source.push_back(i * 0x030507u & kRgbMask);
    under.push_back(i * 0x010101u);
  }
  Words expected = under;
  for (std::size_t i = 0; i < source.size(); ++i) expected[i] = BlendOver(source[i], under[i]);
  for (BlendRowIsa isa : SupportedIsas()) {
    ASSERT_TRUE(UseBlendRowIsa(isa));
    Words whole = under;
    CurrentBlendRow()(source.data(), whole.data(), static_cast<std::int32_t>(source.size()));
    ASSERT_EQ(whole, expected) << BlendRowIsaName(isa);
    for (std::int32_t start = 0; start < 8; ++start) {
      for (std::int32_t count = 0; count <= 35; ++count) {
        Words part = under;
        CurrentBlendRow()(source.data() + start, part.data() + start, count);
        for (std::size_t i = 0; i < part.size(); ++i) {
          const bool inside =
              i >= static_cast<std::size_t>(start) && i < static_cast<std::size_t>(start + count);
          ASSERT_EQ(part[i], inside ? expected[i] : under[i])
              << BlendRowIsaName(isa) << " from " << start << " for " << count << " at " << i;
        }
      }
    }
  }
}

// A frame pixel for (x, y): a ring of alphas over the frame so that every run kind appears,
// runs longer than 255 too when the frame is wide. Banded frames repeat each alpha over nine
// columns, so that whole vectors of one kind appear as well as vectors mixing them.
std::uint32_t FramePixel(std::int32_t x, std::int32_t y, bool banded) {
  static constexpr std::uint32_t kAlphas[] = {0, 0, 255, 255, 255, 1, 128, 254, 0, 255, 77};
  const std::int32_t step = banded ? (x + y) / 9 : x * 3 + y * 5;
  const std::uint32_t alpha = kAlphas[static_cast<std::uint32_t>(step) % 11];
  const std::uint32_t rgb = (static_cast<std::uint32_t>(x * 37 + y) & 0xFFu) << 16 |
                            (static_cast<std::uint32_t>(y * 11) & 0xFFu) << 8 |
                            (static_cast<std::uint32_t>(x ^ y) & 0xFFu);
  return alpha << 24 | rgb;
}

Words MakeFrame(std::int32_t w, std::int32_t h, bool banded) {
  Words frame(static_cast<std::size_t>(w) * h);
  for (std::int32_t y = 0; y < h; ++y) {
    for (std::int32_t x = 0; x < w; ++x)
      frame[static_cast<std::size_t>(y) * w + x] = FramePixel(x, y, banded);
  }
  return frame;
}

// The reference: every pixel by the formula, one at a time.
void Reference(const Words& frame, std::int32_t fw, std::int32_t fh, Words& target, std::int32_t tw,
               std::int32_t th, std::int32_t row_words, std::int32_t x, std::int32_t y) {
  for (std::int32_t r = 0; r < fh; ++r) {
    for (std::int32_t c = 0; c < fw; ++c) {
      const std::int64_t tx = std::int64_t{x} + c;
      const std::int64_t ty = std::int64_t{y} + r;
      if (tx < 0 || ty < 0 || tx >= tw || ty >= th) continue;
      const std::uint32_t pixel = frame[static_cast<std::size_t>(r) * fw + c];
      std::uint32_t& out = target[static_cast<std::size_t>(ty * row_words + tx) + 8];
      out = BlendOver(pixel, out);
    }
  }
}

TEST(Rgb32Drawer, PlainAndPackedMatchTheReferenceAtEveryClipPosition) {
  const FrameDrawer& drawer = *FrameDrawerFor(PixelFormat::kRgb32);
  ASSERT_EQ(drawer.format(), PixelFormat::kRgb32);
  ScopedBlendRowIsa restore;
  struct Size {
    std::int32_t w, h;
    bool banded;
  };
  for (const BlendRowIsa isa : SupportedIsas()) {
    ASSERT_TRUE(UseBlendRowIsa(isa));
    for (const Size size :
         {Size{7, 5, false}, Size{300, 3, false}, Size{1, 1, false}, Size{45, 4, true}}) {
      const Words frame = MakeFrame(size.w, size.h, size.banded);
      std::vector<std::uint8_t> packed(drawer.PackedBound(size.w, size.h));
      const std::size_t length = drawer.Pack(reinterpret_cast<const std::uint8_t*>(frame.data()),
                                             size.w * 4, size.w, size.h, packed.data());
      ASSERT_LE(length, packed.size());
      packed.resize(length);
      // A target of 29 x 6 pixels, rows of 30 words (one of padding), 8 guard words either side.
      const std::int32_t tw = 29;
      const std::int32_t th = 6;
      const std::int32_t row_words = 30;
      const std::size_t words = static_cast<std::size_t>(row_words) * th + 16;
      for (std::int32_t y = -size.h - 1; y <= th + 1; ++y) {
        for (std::int32_t x = -size.w - 1; x <= tw + 1; ++x) {
          Words expected(words);
          for (std::size_t i = 0; i < words; ++i)
            expected[i] = static_cast<std::uint32_t>(i * 0x010203u) & kRgbMask;
          Words plain = expected;
          Words from_packed = expected;
          Reference(frame, size.w, size.h, expected, tw, th, row_words, x, y);
          const auto surface = [&](Words& block) {
            return Surface{reinterpret_cast<std::uint8_t*>(block.data() + 8),
                           tw,
                           th,
                           row_words * 4,
                           PixelFormat::kRgb32,
                           -1};
          };
          drawer.DrawPlain(reinterpret_cast<const std::uint8_t*>(frame.data()), size.w, size.h,
                           surface(plain), x, y);
          drawer.DrawPacked(packed.data(), size.w, size.h, surface(from_packed), x, y);
          ASSERT_EQ(plain, expected)
              << BlendRowIsaName(isa) << " " << size.w << "x" << size.h << " at " << x << "," << y;
          ASSERT_EQ(from_packed, expected) << size.w << "x" << size.h << " at " << x << "," << y;
        }
      }
    }
  }
}

// Runs of every length from 1 to 40, around every vector width the drawers copy or blend with,
// opaque and soft, each cut by the clip at every column on either side: the copies' overlapping
// last blocks and the soft pixels' padding must write exactly the run's shown pixels.
TEST(Rgb32Drawer, PackedRunsOfEveryLengthCutAtEveryColumn) {
  const FrameDrawer& drawer = *FrameDrawerFor(PixelFormat::kRgb32);
  ScopedBlendRowIsa restore;
  for (const BlendRowIsa isa : SupportedIsas()) {
    ASSERT_TRUE(UseBlendRowIsa(isa));
    for (std::int32_t n = 1; n <= 40; ++n) {
      // Row 0: transparent, n opaque, three soft, transparent. Row 1: transparent, n soft, two
      // opaque, the row ending in soft pixels with no room for their padding.
      const std::int32_t w = n + 6;
      Words frame(static_cast<std::size_t>(w) * 2, 0);
      for (std::int32_t c = 0; c < w; ++c) {
        const auto colour = static_cast<std::uint32_t>(c * 0x0B0705 + n * 0x010203) & kRgbMask;
        std::uint32_t alpha0 = 0;
        if (c >= 2 && c < 2 + n) alpha0 = 255;
        if (c >= 2 + n && c < 5 + n) alpha0 = 40 + 60 * static_cast<std::uint32_t>(c - 2 - n);
        std::uint32_t alpha1 = 0;
        if (c >= 1 && c < 1 + n) alpha1 = 1 + static_cast<std::uint32_t>(c * 37) % 254;
        if (c >= 1 + n && c < 3 + n) alpha1 = 255;
        if (c >= 3 + n) alpha1 = 200;
        frame[static_cast<std::size_t>(c)] = alpha0 << 24 | colour;
        frame[static_cast<std::size_t>(w + c)] = alpha1 << 24 | (colour ^ 0x00563412u);
      }
      std::vector<std::uint8_t> packed(drawer.PackedBound(w, 2));
      packed.resize(drawer.Pack(reinterpret_cast<const std::uint8_t*>(frame.data()), w * 4, w, 2,
                                packed.data()));
      const std::int32_t tw = 48;
      const std::int32_t row_words = 49;
      const std::size_t words = static_cast<std::size_t>(row_words) * 2 + 16;
      for (std::int32_t x = -w; x <= tw; ++x) {
        Words expected(words);
        for (std::size_t i = 0; i < words; ++i) {
          expected[i] = static_cast<std::uint32_t>(i * 0x050301u) & kRgbMask;
        }
        Words drawn = expected;
        Reference(frame, w, 2, expected, tw, 2, row_words, x, 0);
        const Surface surface{reinterpret_cast<std::uint8_t*>(drawn.data() + 8),
                              tw,
                              2,
                              row_words * 4,
                              PixelFormat::kRgb32,
                              -1};
        drawer.DrawPacked(packed.data(), w, 2, surface, x, 0);
        ASSERT_EQ(drawn, expected) << BlendRowIsaName(isa) << " run of " << n << " at " << x;
      }
    }
  }
}

TEST(PackedFrame32, KeepsTransparentOpaqueAndSoftRunsApart) {
  // The row of the format's own example: alphas 00 00 FF FF 80 00.
  const Words row = {0x00111111u, 0x00222222u, 0xFF010203u, 0xFF040506u, 0x80070809u, 0x00333333u};
  std::vector<std::uint8_t> out(PackedSizeBound32(6, 1));
  const std::size_t length =
      PackRows32(reinterpret_cast<const std::uint8_t*>(row.data()), 24, 6, 1, out.data());
  ASSERT_EQ(length, 35u);
  std::uint32_t word;
  std::memcpy(&word, out.data(), 4);
  EXPECT_EQ(word, 8u);  // the row table: the only row starts after it...
  std::memcpy(&word, out.data() + 4, 4);
  EXPECT_EQ(word, 35u);  // ...and ends with the frame
  const std::uint8_t* first_row = out.data() + 8;
  EXPECT_EQ(first_row[0], 2);
  EXPECT_EQ(first_row[1], 2);
  EXPECT_EQ(first_row[2], 1);
  std::memcpy(&word, first_row + 3, 4);
  EXPECT_EQ(word, 0x00010203u);  // opaque words lose their alpha: they are copied as they are
  std::memcpy(&word, first_row + 11, 4);
  EXPECT_EQ(word, 0x80070809u);
  // The soft run is padded with transparent words to four; the transparent end is not stored.
  std::memcpy(&word, first_row + 15, 4);
  EXPECT_EQ(word, 0u);
  // Runs of 256 and more go on in the next segment.
  const Words opaque(600, 0xFF445566u);
  out.assign(PackedSizeBound32(600, 1), 0);
  ASSERT_EQ(
      PackRows32(reinterpret_cast<const std::uint8_t*>(opaque.data()), 2400, 600, 1, out.data()),
      8u + 3u * 3 + 600u * 4);
  EXPECT_EQ(out[8 + 1], 255);
  EXPECT_EQ(out[8 + 3 + 255 * 4 + 1], 255);
  EXPECT_EQ(out[8 + 2 * (3 + 255 * 4) + 1], 90);
}

}  // namespace
}  // namespace tamblin::sprite
