#pragma once

#include <cstdint>
#include <span>

#include "export/animation_format.h"
#include "export/pixel_content.h"
#include "export/png_chunk_stream.h"

namespace tamblin::export_ {

// The chunks before the image data that every PNG and APNG file here starts with: IHDR, and for
// a palette PLTE up to the highest index used and tRNS when the transparent index is one of
// them.
void AppendPngHeader(const AnimationFormat& format, PngColour colour, const PixelContent& content,
                     PngChunkStream* png);

// A zlib stream as IDAT chunks (one, unless it is longer than a chunk holds).
void AppendIdat(std::span<const std::uint8_t> stream, PngChunkStream* png);

}  // namespace tamblin::export_
