#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tamblin::engine {

// `text` (UTF-8) as it fits into `width`, measured by `measure` in the same unit: whole when it
// fits; otherwise cut after the last word that still fits with a closing "…" (separators and
// spaces before the cut dropped), or inside the first word when not even that one fits, never
// inside a character; just "…", or nothing at all, when the room is smaller still.
std::string ShortenToWidth(std::string_view text, std::int32_t width,
                           const std::function<std::int32_t(std::string_view)>& measure);

}  // namespace tamblin::engine
