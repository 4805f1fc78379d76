/*
 * Converts a colour between its "#RRGGBB" text and its number, one hexadecimal digit per four
 * bits.
 */
#include "settings/backdrop_colour.h"

namespace tamblin::settings {

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool ParseBackdropColour(std::string_view text, std::uint32_t* colour) {
  if (text.size() != 7 || text[0] != '#') return false;
  std::uint32_t value = 0;
  for (std::size_t i = 1; i < text.size(); ++i) {
    const int digit = HexDigit(text[i]);
    if (digit < 0) return false;
    // Each digit moves the earlier ones up four bits: "1", "A" gives 0x1, then 0x1A. Six digits
    // fill 24 bits, so nothing overflows.
    value = value << 4 | static_cast<std::uint32_t>(digit);
  }
  *colour = value;
  return true;
}

std::string BackdropColourText(std::uint32_t colour) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text = "#";
  // Highest digit first: 0x0012AB34 shifted by 20 gives 1. Bits above the 24th are left out.
  for (int shift = 20; shift >= 0; shift -= 4) text += kDigits[(colour >> shift) & 0xFu];
  return text;
}

}  // namespace tamblin::settings
