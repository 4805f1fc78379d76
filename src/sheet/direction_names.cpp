/*
 * One table pairs each tag direction with its text and both lookups walk it, so a name that was
 * written out reads back as the same direction.
 */
#include "sheet/direction_names.h"

#include "picture/pic_struct.h"

namespace tamblin::sheet {

namespace {

struct NamedDirection {
  std::int32_t direction;
  const char* name;
};

constexpr NamedDirection kNames[] = {
    {picture::kTagForward, "forward"},
    {picture::kTagReverse, "reverse"},
    {picture::kTagPingPong, "pingpong"},
    {picture::kTagPingPongReverse, "pingpong_reverse"},
};

}  // namespace

const char* DirectionName(std::int32_t direction) {
  for (const NamedDirection& named : kNames) {
    if (named.direction == direction) return named.name;
  }
  // An unknown value takes the first entry's name, so forward has to stay at the head of the
  // table.
  return kNames[0].name;
}

std::optional<std::int32_t> DirectionNamed(std::string_view name) {
  for (const NamedDirection& named : kNames) {
    if (name == named.name) return named.direction;
  }
  return std::nullopt;
}

}  // namespace tamblin::sheet
