#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "export/animation_format.h"
#include "export/apng_encoder.h"

namespace tamblin::export_ {

// The APNG of an animation in the smaller of the two ways a true-colour one can be stored: as RGB
// (smaller first frame, and the smaller file where the frames change over a flat backdrop) and as
// RGBA from the start (a sprite moving over a detailed background then stores only the sprite:
// on the sample over a 24-bit picture, 0.44 of the RGB file). Neither wins everywhere and the
// difference shows only once the frames are in, so both are written at once and the smaller
// kept (RGB on a tie). An indexed animation has one way, its palette: one encoder. Used as
// ApngEncoder is.
class SmallerApngEncoder {
 public:
  bool Begin(const AnimationFormat& format, std::string* error);
  bool AddFrame(const AnimationFrame& frame, std::string* error);
  bool Finish(std::vector<std::uint8_t>* file, std::string* error);

 private:
  ApngEncoder rgb_{0, ApngEncoder::TrueColour::kRgb};
  ApngEncoder rgba_{0, ApngEncoder::TrueColour::kRgba};
  bool both_ = false;
};

}  // namespace tamblin::export_
