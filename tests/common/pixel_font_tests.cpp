#include "common/pixel_font.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tamblin::common {
namespace {

constexpr char kFirst = ' ';
constexpr char kLast = '~';

bool SameGlyph(const Glyph& a, const Glyph& b) {
  return std::memcmp(a.rows, b.rows, sizeof a.rows) == 0;
}

bool HasInk(const Glyph& glyph, std::int32_t from_row, std::int32_t to_row) {
  for (std::int32_t y = from_row; y < to_row; ++y) {
    for (std::int32_t x = 0; x < kGlyphWidth; ++x) {
      if (GlyphInk(glyph, x, y)) return true;
    }
  }
  return false;
}

// A label is only as good as its glyphs are told apart: two alike would read as one character.
TEST(PixelFontTest, EveryPrintableCharacterHasAGlyphOfItsOwn) {
  std::map<std::string, char> seen;
  const Glyph& replacement = GlyphOf('\x7f');
  for (char c = kFirst; c <= kLast; ++c) {
    SCOPED_TRACE(std::string("character '") + c + "'");
    ASSERT_TRUE(HasGlyph(c));
    const Glyph& glyph = GlyphOf(c);
    EXPECT_EQ(HasInk(glyph, 0, kGlyphHeight), c != ' ');
    EXPECT_FALSE(SameGlyph(glyph, replacement));
    const std::string key(reinterpret_cast<const char*>(glyph.rows), sizeof glyph.rows);
    const auto [at, added] = seen.emplace(key, c);
    EXPECT_TRUE(added) << "drawn like '" << at->second << "'";
  }
}

// Digits and capitals sit on the baseline, so a label of them needs no rows below it; the
// descenders go below it, or g and q, p and y would not be told from their neighbours.
TEST(PixelFontTest, OnlyDescendersAndLowPunctuationReachBelowTheBaseline) {
  const std::string_view below = "gjpqy,;_";
  for (char c = kFirst; c <= kLast; ++c) {
    SCOPED_TRACE(std::string("character '") + c + "'");
    EXPECT_EQ(HasInk(GlyphOf(c), kGlyphAscent, kGlyphHeight), below.find(c) != below.npos);
  }
}

// Upright and not mirrored: 'L' has its stem on the left and its foot on the baseline row, '7'
// its bar on top and its stroke down to the left.
TEST(PixelFontTest, GlyphsReadLeftToRightAndTopToBottom) {
  const Glyph& l = GlyphOf('L');
  for (std::int32_t y = 0; y < kGlyphAscent; ++y) EXPECT_TRUE(GlyphInk(l, 0, y)) << y;
  for (std::int32_t x = 0; x < kGlyphWidth; ++x) EXPECT_TRUE(GlyphInk(l, x, kGlyphAscent - 1));
  EXPECT_FALSE(GlyphInk(l, kGlyphWidth - 1, 0));
  const Glyph& seven = GlyphOf('7');
  for (std::int32_t x = 0; x < kGlyphWidth; ++x) EXPECT_TRUE(GlyphInk(seven, x, 0));
  EXPECT_TRUE(GlyphInk(seven, 1, kGlyphAscent - 1));
  EXPECT_FALSE(GlyphInk(seven, kGlyphWidth - 1, kGlyphAscent - 1));
}

TEST(PixelFontTest, CharactersTheFontLacksShowTheReplacementBox) {
  const Glyph& box = GlyphOf('\x7f');
  for (const char c : {'\0', '\n', '\x7f', '\x80', '\xe9', '\xff'}) {
    EXPECT_FALSE(HasGlyph(c));
    EXPECT_TRUE(SameGlyph(GlyphOf(c), box));
  }
  // A hollow box: its outline inked, its inside blank.
  for (std::int32_t x = 0; x < kGlyphWidth; ++x) {
    EXPECT_TRUE(GlyphInk(box, x, 0));
    EXPECT_TRUE(GlyphInk(box, x, kGlyphAscent - 1));
  }
  EXPECT_FALSE(GlyphInk(box, 2, 3));
}

TEST(PixelFontTest, TextIsItsGlyphsSideBySideWithABlankColumnBetween) {
  EXPECT_EQ(TextWidth(""), 0);
  EXPECT_EQ(TextWidth("8"), kGlyphWidth);
  const std::string_view text = "12 ms\xe9";
  ASSERT_EQ(TextWidth(text), 6 * kGlyphAdvance - 1);
  for (std::int64_t y = -1; y <= kGlyphHeight; ++y) {
    for (std::int64_t x = -2; x < TextWidth(text) + 2; ++x) {
      const bool inside = x >= 0 && x < TextWidth(text);
      const bool expected =
          inside && GlyphInk(GlyphOf(text[static_cast<std::size_t>(x / kGlyphAdvance)]),
                             x % kGlyphAdvance, y);
      ASSERT_EQ(TextInk(text, x, y), expected) << x << ", " << y;
      if (inside && x % kGlyphAdvance == kGlyphWidth) {
        ASSERT_FALSE(TextInk(text, x, y));
      }
    }
  }
}

// Drawn at every place around a small surface, the text sets exactly its inked pixels that
// lie on the surface, and the guard pixels around the rows stay as they were.
TEST(PixelFontTest, DrawTextTouchesOnlyItsInkInsideTheRows) {
  constexpr std::int32_t kWidth = 13;
  constexpr std::int32_t kHeight = 11;
  constexpr std::int32_t kGuard = 3;
  constexpr std::ptrdiff_t kStride = kWidth + 2 * kGuard;
  constexpr std::uint16_t kPaper = 0x1111;
  constexpr std::uint16_t kGuardValue = 0xdead;
  constexpr std::uint16_t kInk = 0x0bad;
  const std::string_view text = "Ag7";
  const std::int64_t text_width = TextWidth(text);
  for (std::int64_t y = -kGlyphHeight - 1; y <= kHeight + 1; ++y) {
    for (std::int64_t x = -text_width - 1; x <= kWidth + 1; ++x) {
      std::vector<std::uint16_t> memory(static_cast<std::size_t>(kStride * (kHeight + 2 * kGuard)),
                                        kGuardValue);
      std::uint16_t* origin = memory.data() + kGuard * kStride + kGuard;
      for (std::int32_t row = 0; row < kHeight; ++row) {
        std::fill_n(origin + row * kStride, kWidth, kPaper);
      }
      DrawText<std::uint16_t>(origin, kWidth, kHeight, kStride, x, y, text, kInk);
      for (std::int64_t row = -kGuard; row < kHeight + kGuard; ++row) {
        for (std::int64_t column = -kGuard; column < kWidth + kGuard; ++column) {
          const bool on_surface = row >= 0 && row < kHeight && column >= 0 && column < kWidth;
          const std::uint16_t expected = !on_surface                          ? kGuardValue
                                         : TextInk(text, column - x, row - y) ? kInk
                                                                              : kPaper;
          ASSERT_EQ(origin[row * kStride + column], expected)
              << "text at " << x << ", " << y << "; pixel " << column << ", " << row;
        }
      }
    }
  }
}

}  // namespace
}  // namespace tamblin::common
