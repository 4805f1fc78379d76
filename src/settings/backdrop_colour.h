#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tamblin::settings {

// `[Window] backdrop_colour` as written: "#RRGGBB", six hexadecimal digits in either case.
// True and the colour as 0x00RRGGBB when `text` is one; false otherwise, `colour` untouched.
bool ParseBackdropColour(std::string_view text, std::uint32_t* colour);

// The colour 0x00RRGGBB as "#RRGGBB", capitals.
std::string BackdropColourText(std::uint32_t colour);

}  // namespace tamblin::settings
