#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "export/animation_format.h"
#include "png/png_image_data.h"

namespace tamblin::export_ {

// One picture as a PNG file: `format`'s size and pixel form, rows `stride` bytes apart from
// `pixels` (the top row). Indexed pixels become a palette PNG (PLTE up to the highest index
// used, tRNS when the transparent index is used), 0x00RRGGBB words RGB, 0xAARRGGBB words RGB
// when every pixel is opaque and RGBA otherwise, compressed at `level` (1 fastest, 12
// smallest). False with `error` set when it fails.
bool EncodePng(const AnimationFormat& format, const void* pixels, std::int64_t stride,
               std::vector<std::uint8_t>* file, std::string* error,
               int level = png::kPngCompressionLevel);

}  // namespace tamblin::export_
