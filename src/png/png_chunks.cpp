// PNG container.
//
// An 8-byte signature (137 'P' 'N' 'G' 13 10 26 10), then chunks: a 4-byte big-endian data
// length (at most 2^31 - 1), a 4-byte type of four ASCII letters, the data, and a CRC-32 of
// type and data. A type whose first letter is upper case is critical: a reader that does not
// know it must refuse the file. IHDR comes first (13 bytes: width, height, bit depth, colour
// type, compression method 0, filter method 0, interlace method 0 or 1); PLTE (3 bytes an entry)
// before the image data; tRNS (ancillary) before it too; the image data is one zlib stream cut
// into consecutive IDAT chunks; IEND ends the file.
#include "png/png_chunks.h"

#include <libdeflate.h>

#include <cstring>

namespace tamblin::png {

namespace {

constexpr std::uint8_t kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
constexpr std::uint32_t kMaxChunkLength = 0x7FFFFFFFu;

std::uint32_t Be32(const std::uint8_t* bytes) {
  return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
         (std::uint32_t{bytes[2]} << 8) | std::uint32_t{bytes[3]};
}
std::uint16_t Be16(const std::uint8_t* bytes) {
  return static_cast<std::uint16_t>((bytes[0] << 8) | bytes[1]);
}

bool IsType(const std::uint8_t* type, const char* name) { return std::memcmp(type, name, 4) == 0; }

bool IsLetter(std::uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The standard's table of bit depths allowed for each colour type.
bool ValidDepth(std::uint8_t type, std::uint8_t depth) {
  switch (type) {
    case 0:
      return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case 3:
      return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case 2:
    case 4:
    case 6:
      return depth == 8 || depth == 16;
    default:
      return false;
  }
}

bool ReadHeader(const std::uint8_t* data, PngHeader* header) {
  header->width = Be32(data);
  header->height = Be32(data + 4);
  header->bit_depth = data[8];
  const std::uint8_t type = data[9];
  header->color_type = static_cast<PngColorType>(type);
  header->interlaced = data[12] == 1;
  // Sides are 31-bit numbers and never 0; only compression and filter method 0 exist.
  return header->width != 0 && header->height != 0 && header->width <= kMaxChunkLength &&
         header->height <= kMaxChunkLength && ValidDepth(type, header->bit_depth) &&
         data[10] == 0 && data[11] == 0 && data[12] <= 1;
}

// Keeps a tRNS chunk only where the standard defines it for the colour type; a chunk of the
// wrong length, or one for a colour type with its own alpha, is ignored as an ancillary chunk
// that cannot be used.
void TakeTransparency(const std::uint8_t* data, std::uint32_t length, PngChunks* chunks) {
  switch (chunks->header.color_type) {
    case PngColorType::kPalette:
      if (length == 0 || length > chunks->palette_entries) return;
      std::memcpy(chunks->palette_alpha, data, length);
      chunks->palette_alpha_entries = length;
      break;
    case PngColorType::kGray:
      if (length != 2) return;
      chunks->trns_sample[0] = Be16(data);
      break;
    case PngColorType::kRgb:
      if (length != 6) return;
      for (int i = 0; i < 3; ++i) chunks->trns_sample[i] = Be16(data + 2 * i);
      break;
    default:
      return;
  }
  chunks->has_trns = true;
}

enum class Walk { kWhole, kUpToImageData };

bool Fail(std::string* reason, std::string text) {
  *reason = std::move(text);
  return false;
}

bool WalkChunks(const std::uint8_t* bytes, std::size_t size, PngChunks* chunks, std::string* reason,
                Walk walk) {
  chunks->header = PngHeader{};
  chunks->palette = nullptr;
  chunks->palette_entries = 0;
  chunks->has_trns = false;
  chunks->palette_alpha_entries = 0;
  std::memset(chunks->trns_sample, 0, sizeof chunks->trns_sample);
  chunks->stream = nullptr;
  chunks->stream_size = 0;
  chunks->joined.clear();
  chunks->cut_short = false;

  if (size < 8 || std::memcmp(bytes, kSignature, 8) != 0) return Fail(reason, "not a PNG file");
  std::size_t position = 8;
  bool have_header = false;
  bool have_plte = false;
  // IDAT chunks seen so far, and whether the run of them has ended: the stream is the first run
  // only; a later IDAT cannot continue it.
  std::size_t idat_count = 0;
  bool idat_run_over = false;
  const std::uint8_t* first_idat = nullptr;
  std::size_t first_idat_length = 0;
  bool ended = false;
  while (!ended) {
    // Length, type, data and CRC must all lie inside the file.
    if (size - position < 8) {
      chunks->cut_short = true;
      break;
    }
    const std::uint8_t* chunk = bytes + position;
    const std::uint32_t length = Be32(chunk);
    const std::uint8_t* type = chunk + 4;
    if (length > kMaxChunkLength) return Fail(reason, "bad chunk length");
    if (!IsLetter(type[0]) || !IsLetter(type[1]) || !IsLetter(type[2]) || !IsLetter(type[3])) {
      return Fail(reason, "bad chunk type");
    }
    const std::string name(reinterpret_cast<const char*>(type), 4);
    if (size - position - 8 < std::size_t{length} + 4) {
      chunks->cut_short = true;
      break;
    }
    const std::uint8_t* data = chunk + 8;
    const bool critical = (type[0] & 0x20) == 0;
    const bool is_trns = IsType(type, "tRNS");
    if (critical || is_trns) {
      const std::uint32_t crc = libdeflate_crc32(0, type, std::size_t{length} + 4);
      if (crc != Be32(data + length)) {
        if (critical) return Fail(reason, "CRC error in " + name + " chunk");
        // A dropped chunk still cannot stand before IHDR.
        if (!have_header) return Fail(reason, "bad header");
        position += std::size_t{length} + 12;
        continue;
      }
    }
    position += std::size_t{length} + 12;

    if (!have_header) {
      if (!IsType(type, "IHDR") || length != 13 || !ReadHeader(data, &chunks->header)) {
        return Fail(reason, "bad header");
      }
      have_header = true;
      continue;
    }
    const bool is_idat = IsType(type, "IDAT");
    if (idat_count > 0 && !is_idat) idat_run_over = true;
    if (is_idat) {
      if (walk == Walk::kUpToImageData) return true;
      if (idat_run_over) continue;
      if (idat_count == 0) {
        first_idat = data;
        first_idat_length = length;
      } else {
        if (idat_count == 1) {
          // The joined stream never holds more than the file: one allocation for all of it.
          chunks->joined.reserve(size);
          chunks->joined.assign(first_idat, first_idat + first_idat_length);
        }
        chunks->joined.insert(chunks->joined.end(), data, data + length);
      }
      ++idat_count;
    } else if (IsType(type, "IEND")) {
      ended = true;
    } else if (IsType(type, "PLTE")) {
      // A suggested palette of a true-colour picture is not used; a grey picture may not have one.
      if (chunks->header.color_type != PngColorType::kPalette) continue;
      if (have_plte || idat_count > 0) return Fail(reason, "bad chunk order");
      if (length == 0 || length % 3 != 0 || length > 768) return Fail(reason, "bad palette");
      have_plte = true;
      chunks->palette = data;
      // Entries an index of this depth cannot reach are dropped.
      const std::uint32_t reachable = 1u << chunks->header.bit_depth;
      chunks->palette_entries = length / 3 < reachable ? length / 3 : reachable;
    } else if (IsType(type, "IHDR")) {
      return Fail(reason, "bad chunk order");
    } else if (critical) {
      return Fail(reason, "unknown critical chunk " + name);
    } else if (is_trns) {
      // Only before the image data, after the palette it belongs to, and only once.
      const bool needs_palette = chunks->header.color_type == PngColorType::kPalette;
      if (idat_count == 0 && !chunks->has_trns && (have_plte || !needs_palette)) {
        TakeTransparency(data, length, chunks);
      }
    }
  }
  if (!have_header) {
    return Fail(reason, chunks->cut_short ? "file ends before the last row" : "bad header");
  }
  if (walk == Walk::kUpToImageData) return true;
  if (chunks->header.color_type == PngColorType::kPalette && !have_plte) {
    return Fail(reason, chunks->cut_short && idat_count == 0 ? "file ends before the last row"
                                                             : "missing palette");
  }
  if (idat_count == 0) {
    return Fail(reason, chunks->cut_short ? "file ends before the last row" : "no image data");
  }
  if (idat_count == 1) {
    chunks->stream = first_idat;
    chunks->stream_size = first_idat_length;
  } else {
    chunks->stream = chunks->joined.data();
    chunks->stream_size = chunks->joined.size();
  }
  return true;
}

}  // namespace

std::uint32_t PngChannels(PngColorType type) {
  switch (type) {
    case PngColorType::kGrayAlpha:
      return 2;
    case PngColorType::kRgb:
      return 3;
    case PngColorType::kRgba:
      return 4;
    default:
      return 1;
  }
}

bool ReadPngChunks(const std::uint8_t* bytes, std::size_t size, PngChunks* chunks,
                   std::string* reason) {
  return WalkChunks(bytes, size, chunks, reason, Walk::kWhole);
}

bool ReadPngHeaderChunks(const std::uint8_t* bytes, std::size_t size, PngChunks* chunks,
                         std::string* reason) {
  return WalkChunks(bytes, size, chunks, reason, Walk::kUpToImageData);
}

}  // namespace tamblin::png
