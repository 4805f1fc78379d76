#pragma once
// An animated WebP as libwebp's animation decoder shows it, for the tests: every frame on the
// whole canvas as RGBA, each for the time until the next one starts.
#include <cstdint>
#include <string>
#include <vector>

#include "rgba_picture.h"

namespace tamblin::test {

struct DecodedWebp {
  int loop_count = -1;
  int frames = 0;
  Timeline shown;  // joined (rgba_picture.h)
};

// False with `why` when libwebp does not read the file or one of its frames.
bool ReadWebp(const std::vector<std::uint8_t>& bytes, DecodedWebp* decoded, std::string* why);

}  // namespace tamblin::test
