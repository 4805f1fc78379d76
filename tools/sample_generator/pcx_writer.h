#pragma once

#include <cstdint>
#include <vector>

#include "picture_data.h"

namespace tamblin::samples {

// A version 5 PCX file: 8 bits, one plane, run-length encoded line by line (runs never cross a
// line), each line padded to an even byte count, then marker 12 and the 256-colour palette.
std::vector<std::uint8_t> EncodePcx(const IndexedPicture& picture);

}  // namespace tamblin::samples
