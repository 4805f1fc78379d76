#pragma once

#include <cstddef>
#include <cstdint>

#include "picture/image.h"
#include "picture/picture_file.h"
#include "png/png_chunks.h"

namespace tamblin::picture {

// Reads a PNG file held in memory into an Image named after name (copied); null when the file is
// refused, after an error box "PNG: <reason>" (or "Picture too large.", or an allocation box).
//
// Every form of the standard is read, samples as stored (no gamma or colour-profile change),
// 16-bit samples by their high byte:
// - palette pictures (1 to 8 bits) give an Indexed image of one byte per pixel whose map holds
//   the palette (count = its entries);
// - grey pictures of 1 to 8 bits give an Indexed image with a grey ramp of 2^depth entries;
// - grey of 16 bits, grey with alpha, RGB and RGBA give a TrueColorAlpha image.
// tRNS becomes the Indexed image's per-entry alpha, or alpha 0 in the pixels it marks.
Image* ReadPngBytes(const std::uint8_t* bytes, std::size_t size, const char* name);

// The signature and an IHDR chunk, 8 + 4 (length) + 4 (type) + 13 + 4 (CRC) bytes: all that the
// look at a file's head takes.
inline constexpr std::size_t kPngHeadBytes = 33;

// Whether the rest of a file whose head this is will be read (picture_file.h).
HeadVerdict JudgePngHead(const std::uint8_t* head, std::size_t head_size, std::uint64_t file_size);

// The size of the image data a header announces once inflated: every row of every Adam7 pass
// (or of the whole picture), each with its filter-type byte.
std::uint64_t PngFilteredSize(const png::PngHeader& header);

}  // namespace tamblin::picture
