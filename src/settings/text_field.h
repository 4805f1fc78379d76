#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>

// The settings record keeps its texts in fixed char arrays, zero-terminated unless they fill the
// array. These read one as text and write text into one, cut to fit.
namespace tamblin::settings {

template <std::size_t N>
std::string_view FieldText(const char (&field)[N]) {
  return std::string_view(field, strnlen(field, N));
}

// Stores `text` (at most N - 1 characters of it) and clears the rest of the field.
template <std::size_t N>
void StoreFieldText(char (&field)[N], std::string_view text) {
  const std::size_t length = std::min(text.size(), N - 1);
  std::memset(field, 0, N);
  // An empty view may hold no pointer at all, which memcpy must not be given even for no bytes.
  if (length > 0) std::memcpy(field, text.data(), length);
}

}  // namespace tamblin::settings
