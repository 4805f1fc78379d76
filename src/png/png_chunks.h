#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tamblin::png {

// PNG colour types, as IHDR stores them.
enum class PngColorType : std::uint8_t {
  kGray = 0,
  kRgb = 2,
  kPalette = 3,
  kGrayAlpha = 4,
  kRgba = 6,
};

// The IHDR facts, already checked against the standard's combinations.
struct PngHeader {
  std::uint32_t width;
  std::uint32_t height;
  std::uint8_t bit_depth;
  PngColorType color_type;
  bool interlaced;  // Adam7
};

// Samples per pixel of a colour type: 1 (grey, palette), 2 (grey, alpha), 3 (RGB), 4 (RGBA).
std::uint32_t PngChannels(PngColorType type);

// What the chunks of a file say, borrowed from the file's bytes where it can be.
struct PngChunks {
  PngHeader header;
  // PLTE: red, green, blue per entry; empty when the file has none.
  const std::uint8_t* palette;
  std::uint32_t palette_entries;
  // tRNS, kept only when it fits the colour type: one alpha per palette entry (up to
  // palette_entries), or one grey or three RGB 16-bit sample values that mark a transparent pixel.
  bool has_trns;
  std::uint8_t palette_alpha[256];
  std::uint32_t palette_alpha_entries;
  std::uint16_t trns_sample[3];
  // The compressed stream of the first run of IDAT chunks: one chunk's data in place, or the
  // chunks' data joined in `joined`.
  const std::uint8_t* stream;
  std::size_t stream_size;
  std::vector<std::uint8_t> joined;
  // The file ended, or a chunk ran past its end, before IEND: the stream may be cut short.
  bool cut_short;
};

// Walks the chunks of a PNG file held in memory, up to IEND. Checks the signature, IHDR, the
// CRC of every critical chunk and of tRNS (a tRNS with a bad CRC is dropped, as any ancillary
// chunk may be); unknown ancillary chunks and bytes after IEND are skipped unread. False with
// the reason (the text after "PNG: ") when the file is refused.
bool ReadPngChunks(const std::uint8_t* bytes, std::size_t size, PngChunks* chunks,
                   std::string* reason);

// Only the signature and IHDR, for callers that need the header facts (tamblin-cli info).
// has_trns is set as ReadPngChunks would set it, the stream is left empty.
bool ReadPngHeaderChunks(const std::uint8_t* bytes, std::size_t size, PngChunks* chunks,
                         std::string* reason);

}  // namespace tamblin::png
