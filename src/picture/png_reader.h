#pragma once

#include <cstddef>
#include <cstdint>

#include "picture/image.h"
#include "png/png_chunks.h"

namespace tamblin::picture {

// Reads a PNG file into an Image named after name (copied); null when the file is refused, after
// an error box "PNG: <reason>" (or "Picture too large.", or an allocation box).
//
// Every form of the standard is read, samples as stored (no gamma or colour-profile change),
// 16-bit samples by their high byte:
// - palette pictures (1 to 8 bits) give an Indexed image of one byte per pixel whose map holds
//   the palette (count = its entries);
// - grey pictures of 1 to 8 bits give an Indexed image with a grey ramp of 2^depth entries;
// - grey of 16 bits, grey with alpha, RGB and RGBA give a TrueColorAlpha image.
// tRNS becomes the Indexed image's per-entry alpha, or alpha 0 in the pixels it marks.
Image* ReadPNG(const char* path, const char* name);

// The same for a file already in memory.
Image* ReadPngBytes(const std::uint8_t* bytes, std::size_t size, const char* name);

// The size of the image data a header announces once inflated: every row of every Adam7 pass
// (or of the whole picture), each with its filter-type byte.
std::uint64_t PngFilteredSize(const png::PngHeader& header);

}  // namespace tamblin::picture
