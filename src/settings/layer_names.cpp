/*
 * Splits a comma-separated text into names without their outer spaces, and checks such a text by
 * splitting it and looking for an empty name.
 */
#include "settings/layer_names.h"

namespace tamblin::settings {

namespace {

std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

std::vector<std::string> LayerNames(std::string_view text) {
  std::vector<std::string> names;
  // A text of spaces alone gives no names, not one empty name, so LayerNamesWhole accepts it.
  if (Trimmed(text).empty()) return names;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = text.find(',', start);
    const std::string_view name =
        Trimmed(text.substr(start, comma == std::string_view::npos ? text.npos : comma - start));
    // Empty pieces are kept for LayerNamesWhole to find: "Body," gives "Body" and "".
    names.emplace_back(name);
    if (comma == std::string_view::npos) return names;
    start = comma + 1;
  }
}

bool LayerNamesWhole(std::string_view text) {
  for (const std::string& name : LayerNames(text)) {
    if (name.empty()) return false;
  }
  return true;
}

}  // namespace tamblin::settings
