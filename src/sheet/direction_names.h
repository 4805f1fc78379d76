#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// The names a sheet description gives a tag's direction, both ways: the reader takes them, and
// the commands that write or list tags (pack, frames --json) give them back the same.
namespace tamblin::sheet {

// "forward", "reverse", "pingpong" or "pingpong_reverse"; "forward" for a value that is none of
// the four directions.
const char* DirectionName(std::int32_t direction);

// The direction of one of the four names, nothing for any other text.
std::optional<std::int32_t> DirectionNamed(std::string_view name);

}  // namespace tamblin::sheet
