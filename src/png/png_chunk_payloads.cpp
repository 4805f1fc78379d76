/*
 * Builds chunk data as plain byte arrays, with each field written at its fixed offset. Length,
 * type and CRC are added later, when the result goes through PngChunkStream::Append.
 */
#include "png/png_chunk_payloads.h"

#include "png/png_chunk_stream.h"

namespace tamblin::png {

std::array<std::uint8_t, 13> IhdrData(std::uint32_t width, std::uint32_t height, PngColour colour,
                                      int bit_depth) {
  // Bytes 10 to 12 (compression, filter, interlace) are left at the zero set here.
  std::array<std::uint8_t, 13> data{};
  PutBigEndian32(width, &data[0]);
  PutBigEndian32(height, &data[4]);
  data[8] = static_cast<std::uint8_t>(bit_depth);
  data[9] = static_cast<std::uint8_t>(colour);
  return data;
}

std::array<std::uint8_t, 768> PlteData(const std::array<std::uint8_t, 768>& palette) {
  return palette;
}

std::vector<std::uint8_t> TrnsData(std::int32_t transparent_index) {
  // An index outside the palette range yields no bytes, which AppendPngHeader takes as no tRNS
  // chunk.
  if (transparent_index < 0 || transparent_index > 255) return {};
  // Index 3 gives 255, 255, 255, 0; entries after it need no byte, being opaque by default.
  std::vector<std::uint8_t> data(static_cast<std::size_t>(transparent_index) + 1, 255);
  data.back() = 0;
  return data;
}

std::array<std::uint8_t, 8> ActlData(std::uint32_t frames, std::uint32_t plays) {
  std::array<std::uint8_t, 8> data{};
  PutBigEndian32(frames, &data[0]);
  PutBigEndian32(plays, &data[4]);
  return data;
}

std::array<std::uint8_t, 26> FctlData(const FrameControl& control) {
  std::array<std::uint8_t, 26> data{};
  PutBigEndian32(control.sequence, &data[0]);
  PutBigEndian32(control.width, &data[4]);
  PutBigEndian32(control.height, &data[8]);
  PutBigEndian32(control.x, &data[12]);
  PutBigEndian32(control.y, &data[16]);
  PutBigEndian16(control.delay_num, &data[20]);
  PutBigEndian16(control.delay_den, &data[22]);
  data[24] = control.dispose_op;
  data[25] = control.blend_op;
  return data;
}

// Passed as Append's prefix, these bytes count towards the chunk's length and CRC.
std::array<std::uint8_t, 4> FdatPrefix(std::uint32_t sequence) {
  std::array<std::uint8_t, 4> data{};
  PutBigEndian32(sequence, data.data());
  return data;
}

}  // namespace tamblin::png
