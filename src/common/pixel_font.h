#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tamblin::common {

// A small pixel font of our own, for text drawn into plain pixel memory where no font library
// is at hand (the labels of a contact sheet). Printable ASCII, ' ' to '~': capitals and digits
// 5 x 7, lower case with two rows below the baseline for descenders. One line of text is
// kGlyphHeight rows high and kGlyphAdvance pixels a character wide.
inline constexpr std::int32_t kGlyphWidth = 5;
inline constexpr std::int32_t kGlyphAscent = 7;  // rows from the top to the baseline
inline constexpr std::int32_t kGlyphHeight = 9;  // the ascent and two rows for descenders
inline constexpr std::int32_t kGlyphAdvance = kGlyphWidth + 1;  // a blank column between glyphs

// One glyph's rows, top first; bit 4 of a row is its left column, bit 0 its right one.
struct Glyph {
  std::uint8_t rows[kGlyphHeight];
};

// Whether the font has a glyph of its own for `c`.
bool HasGlyph(char c);

// The glyph of `c`; every byte the font lacks shows the replacement glyph, a hollow box, so
// that a missing character is seen rather than dropped.
const Glyph& GlyphOf(char c);

// Whether column x, row y of the glyph is ink; false outside its box.
bool GlyphInk(const Glyph& glyph, std::int64_t x, std::int64_t y);

// The width one line of text covers: kGlyphAdvance a character, less the blank column after
// the last one; 0 for no text.
std::int64_t TextWidth(std::string_view text);

// Whether pixel (x, y) of one line of text, counted from its top-left corner, is ink.
bool TextInk(std::string_view text, std::int64_t x, std::int64_t y);

// Draws one line of text with its top-left corner at (x, y) into `height` rows of `width`
// pixels that start `stride` pixels apart: its ink becomes `ink`, everything else stays. Only
// pixels inside the rows are touched, wherever the text lies.
template <typename Pixel>
void DrawText(Pixel* pixels, std::int32_t width, std::int32_t height, std::ptrdiff_t stride,
              std::int64_t x, std::int64_t y, std::string_view text, Pixel ink) {
  const std::int64_t left = x < 0 ? 0 : x;
  const std::int64_t top = y < 0 ? 0 : y;
  const std::int64_t right = x + TextWidth(text) < width ? x + TextWidth(text) : width;
  const std::int64_t bottom = y + kGlyphHeight < height ? y + kGlyphHeight : height;
  for (std::int64_t row = top; row < bottom; ++row) {
    Pixel* line = pixels + row * stride;
    for (std::int64_t column = left; column < right; ++column) {
      if (TextInk(text, column - x, row - y)) line[column] = ink;
    }
  }
}

}  // namespace tamblin::common
