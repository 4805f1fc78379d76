#pragma once

#include <cstdint>
#include <span>

#include "png/png_chunk_payloads.h"
#include "png/png_chunk_stream.h"

namespace tamblin::png {

// The chunks before the image data: IHDR and, for a palette, PLTE (`palette`, three bytes an
// entry) and tRNS (`alpha` of the first entries) unless it is empty. `bit_depth` below 8 only
// for a palette.
void AppendPngHeader(std::int32_t width, std::int32_t height, PngColour colour,
                     std::span<const std::uint8_t> palette, std::span<const std::uint8_t> alpha,
                     PngChunkStream* png, int bit_depth = 8);

// A zlib stream as IDAT chunks (one, unless it is longer than a chunk holds).
void AppendIdat(std::span<const std::uint8_t> stream, PngChunkStream* png);

}  // namespace tamblin::png
