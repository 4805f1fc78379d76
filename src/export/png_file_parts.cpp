/*
 * Writes the chunks around a PNG's compressed pixels, in the order the format demands: IHDR, PLTE,
 * tRNS, then IDAT.
 */
#include "export/png_file_parts.h"

#include <algorithm>

#include "export/png_chunk_payloads.h"

namespace tamblin::export_ {

void AppendPngHeader(const AnimationFormat& format, PngColour colour, const PixelContent& content,
                     PngChunkStream* png) {
  png->Append("IHDR", IhdrData(static_cast<std::uint32_t>(format.width),
                               static_cast<std::uint32_t>(format.height), colour));
  if (colour != PngColour::kPalette) return;
  // An index counts from 0, so a highest index of 4 means 5 entries and 15 bytes of PLTE.
  const std::size_t entries = static_cast<std::size_t>(content.highest_index) + 1;
  png->Append("PLTE", std::span<const std::uint8_t>(format.palette.data(), 3 * entries));
  // A tRNS chunk may not have more entries than PLTE, so a transparent index beyond the written
  // palette is left out.
  if (format.transparent_index >= 0 && format.transparent_index <= content.highest_index) {
    png->Append("tRNS", TrnsData(format.transparent_index));
  }
}

void AppendIdat(std::span<const std::uint8_t> stream, PngChunkStream* png) {
  std::size_t at = 0;
  // The body runs at least once, so even an empty stream gives an IDAT chunk.
  do {
    const std::size_t part = std::min(PngChunkStream::kMaxChunkData, stream.size() - at);
    png->Append("IDAT", stream.subspan(at, part));
    at += part;
  } while (at < stream.size());
}

}  // namespace tamblin::export_
