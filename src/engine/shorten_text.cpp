#include "engine/shorten_text.h"

namespace tamblin::engine {

namespace {

constexpr std::string_view kEllipsis = "\xE2\x80\xA6";
constexpr std::string_view kMiddleDot = "\xC2\xB7";

bool ContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The text before `end` without the spaces and middle dots that would stand before the "…".
std::string_view Trimmed(std::string_view text, std::size_t end) {
  std::string_view kept = text.substr(0, end);
  for (;;) {
    if (!kept.empty() && kept.back() == ' ') {
      kept.remove_suffix(1);
    } else if (kept.ends_with(kMiddleDot)) {
      kept.remove_suffix(kMiddleDot.size());
    } else {
      return kept;
    }
  }
}

}  // namespace

std::string ShortenToWidth(std::string_view text, std::int32_t width,
                           const std::function<std::int32_t(std::string_view)>& measure) {
  if (measure(text) <= width) return std::string(text);
  const auto fits = [&](std::string_view kept) {
    return measure(std::string(kept) + std::string(kEllipsis)) <= width;
  };
  // Longest first: the last word boundary whose text still fits.
  for (std::size_t end = text.rfind(' '); end != std::string_view::npos && end > 0;
       end = text.rfind(' ', end - 1)) {
    const std::string_view kept = Trimmed(text, end);
    if (!kept.empty() && fits(kept)) return std::string(kept) + std::string(kEllipsis);
  }
  // Not even the first word: as many whole characters of it as fit.
  std::size_t end = text.find(' ');
  if (end == std::string_view::npos) end = text.size();
  while (end > 0) {
    do {
      --end;
    } while (end > 0 && ContinuationByte(text[end]));
    if (end > 0 && fits(text.substr(0, end))) {
      return std::string(text.substr(0, end)) + std::string(kEllipsis);
    }
  }
  return measure(kEllipsis) <= width ? std::string(kEllipsis) : std::string();
}

}  // namespace tamblin::engine
