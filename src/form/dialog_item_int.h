#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "form/dialog_window.h"

namespace tamblin::form {

// The reading of a number typed into an edit field: optional leading blanks, a '-' only when
// `is_signed`, at least one decimal digit, optional trailing blanks, nothing else. A number out
// of range (signed: a 32-bit int; unsigned: a 32-bit unsigned) cannot be read either. No value
// when the text cannot be read.
std::optional<std::uint32_t> ReadDialogInt(std::string_view text, bool is_signed);

// The field's number as a settings field holds it: the unsigned reading wraps into the signed
// field modulo 2^32, and text that cannot be read gives 0.
std::int32_t GetDlgItemInt(DialogWindow& dialog, int id, bool is_signed);

// Decimal text of `value`; the unsigned form shows it as its unsigned 32-bit equivalent, so that
// GetDlgItemInt reads back the same value.
std::string DialogIntText(std::int32_t value, bool is_signed);
void SetDlgItemInt(DialogWindow& dialog, int id, std::int32_t value, bool is_signed);

}  // namespace tamblin::form
