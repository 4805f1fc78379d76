/*
 * Writes the chunks of a PNG file up to and including its image data; the caller appends IEND.
 */
#include "png/png_file_parts.h"

#include <algorithm>

#include "png/png_chunk_payloads.h"

namespace tamblin::png {

void AppendPngHeader(std::int32_t width, std::int32_t height, PngColour colour,
                     std::span<const std::uint8_t> palette, std::span<const std::uint8_t> alpha,
                     PngChunkStream* png, int bit_depth) {
  png->Append("IHDR", IhdrData(static_cast<std::uint32_t>(width),
                               static_cast<std::uint32_t>(height), colour, bit_depth));
  if (colour != PngColour::kPalette) return;
  png->Append("PLTE", palette);
  if (!alpha.empty()) png->Append("tRNS", alpha);
}

void AppendIdat(std::span<const std::uint8_t> stream, PngChunkStream* png) {
  std::size_t at = 0;
  // The body runs once even for an empty stream, giving one empty IDAT.
  do {
    // A stream of 2.5 MiB becomes parts of 1, 1 and 0.5 MiB.
    const std::size_t part = std::min(PngChunkStream::kMaxChunkData, stream.size() - at);
    png->Append("IDAT", stream.subspan(at, part));
    at += part;
  } while (at < stream.size());
}

}  // namespace tamblin::png
