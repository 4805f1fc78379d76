/*
 * Turns the text of a dialog field into a 32-bit number and back; reading is strict, so the whole
 * text must be one number. Unsigned values travel as the same 32 bits in a signed int: 4294967295
 * is held as -1 and shown as 4294967295 again.
 */
#include "form/dialog_item_int.h"

#include <limits>

namespace tamblin::form {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::optional<std::uint32_t> ReadDialogInt(std::string_view text, bool is_signed) {
  std::size_t at = 0;
  while (at < text.size() && IsBlank(text[at])) ++at;
  bool negative = false;
  if (is_signed && at < text.size() && text[at] == '-') {
    negative = true;
    ++at;
  }
  // Magnitude in 64 bits; the limit stops it long before that could overflow.
  const std::uint64_t limit = is_signed ? (negative ? 0x80000000u : 0x7FFFFFFFu) : 0xFFFFFFFFu;
  std::uint64_t magnitude = 0;
  std::size_t digits = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at, ++digits) {
    magnitude = magnitude * 10 + static_cast<std::uint64_t>(text[at] - '0');
    // Tested after each digit, so signed "2147483648" is refused at its last digit while
    // "-2147483648" passes.
    if (magnitude > limit) return std::nullopt;
  }
  // Empty text, blanks alone or a lone "-" end here.
  if (digits == 0) return std::nullopt;
  while (at < text.size() && IsBlank(text[at])) ++at;
  if (at != text.size()) return std::nullopt;
  const auto value = static_cast<std::uint32_t>(magnitude);
  // Negation modulo 2^32: "-5" gives 0xFFFFFFFB, which the cast in GetDlgItemInt turns back into
  // -5.
  return negative ? static_cast<std::uint32_t>(0u - value) : value;
}

std::int32_t GetDlgItemInt(DialogWindow& dialog, int id, bool is_signed) {
  return static_cast<std::int32_t>(ReadDialogInt(dialog.GetItemText(id), is_signed).value_or(0));
}

std::string DialogIntText(std::int32_t value, bool is_signed) {
  if (is_signed) return std::to_string(value);
  return std::to_string(static_cast<std::uint32_t>(value));
}

void SetDlgItemInt(DialogWindow& dialog, int id, std::int32_t value, bool is_signed) {
  dialog.SetItemText(id, DialogIntText(value, is_signed));
}

}  // namespace tamblin::form
