// PCX reader.
//
// A 128-byte header (manufacturer 10, version up to 5, bits per pixel per plane at 3, the
// window xmin/ymin/xmax/ymax at 4..11, a 16-entry RGB palette at 16, planes at 65 and the
// encoded bytes per line of one plane at 66), then the pixel stream, run-length encoded as
// one continuous stream: a byte of 192 or more is a count (its low 6 bits) for the byte that
// follows, any other byte stands for itself. Each line holds `planes` planes of bytes-per-line
// bytes; bytes beyond the row's pixels are fill. Pictures of more than 16 colours end with a
// marker byte 12 and 3 bytes (red, green, blue) per colour.
#include "picture/pcx_reader.h"

#include <cstring>
#include <vector>

#include "common/byte_reader.h"
#include "common/memory.h"
#include "common/message_box.h"
#include "picture/image.h"
#include "picture/picture_file.h"

namespace tamblin::picture {

namespace {

constexpr std::uint8_t kPaletteMarker = 12;

enum class DecodeMode { Bits1, Bits8 };

// One run of the stream: count copies of value. False at the end of the input; the
// "Unexpected EOF\n" box when the count's value byte is missing.
inline bool NextRun(const std::uint8_t*& p, const std::uint8_t* end, std::uint32_t* count,
                    std::uint8_t* value) {
  if (p == end) return false;
  std::uint8_t byte = *p++;
  if (byte < 0xC0) {
    *count = 1;
    *value = byte;
    return true;
  }
  // A count byte promises its value byte; a file that stops between them is cut short.
  if (p == end) {
    common::ErrorBox("Unexpected EOF\n");
    return false;
  }
  *count = byte & 0x3F;
  *value = *p++;
  return true;
}

// Decodes runs into out[0, total) while a whole item of input remains and the run fits; the
// slow loop finishes the rest from the returned position. Literal bytes, the common item, go
// one store each.
std::size_t DecodeUnfilled(const std::uint8_t*& p, const std::uint8_t* end, std::uint8_t* out,
                           std::size_t total, std::uint8_t invert) {
  std::size_t done = 0;
  while (done < total && end - p >= 2) {
    const std::uint8_t byte = *p;
    if (byte < 0xC0) {
      out[done++] = byte ^ invert;
      ++p;
      continue;
    }
    const std::size_t count = byte & 0x3F;
    // The run that ends the picture is left to the slow loop, which stops inside it.
    if (count > total - done) break;
    std::memset(out + done, p[1] ^ invert, count);
    done += count;
    p += 2;
  }
  return done;
}

void PcxDecodeSingle(common::ByteReader& reader, const PcxHeader& header, Image* image,
                     DecodeMode mode) {
  const std::uint32_t bytes_per_line = header.bytes_per_line;
  const std::uint32_t row_bytes = mode == DecodeMode::Bits1 ? (image->width + 7) / 8 : image->width;
  const std::uint8_t invert = mode == DecodeMode::Bits1 ? 0xFF : 0x00;
  std::uint8_t* row = image->data;
  std::uint32_t rows_left = image->height;
  std::uint32_t column = 0;  // decoded bytes of the current line, fill included
  const std::uint8_t* p = reader.cursor();
  const std::uint8_t* end = reader.end();
  if (bytes_per_line == row_bytes) {
    // Lines without fill are one continuous block: decode straight into it.
    std::size_t done = DecodeUnfilled(p, end, image->data,
                                      static_cast<std::size_t>(row_bytes) * image->height, invert);
    rows_left -= static_cast<std::uint32_t>(done / row_bytes);
    row += done - done % row_bytes;
    column = static_cast<std::uint32_t>(done % row_bytes);
  }
  std::uint32_t count;
  std::uint8_t value;
  while (rows_left > 0 && NextRun(p, end, &count, &value)) {
    value ^= invert;  // 255 - value
    // The common case: the run ends inside the row's own bytes.
    if (column + count < row_bytes) {
      std::uint8_t* out = row + column;
      if (count <= 16) {
        for (std::uint32_t i = 0; i < count; ++i) out[i] = value;
      } else {
        std::memset(out, value, count);
      }
      column += count;
      continue;
    }
    // A run may cross line ends; split it at each one.
    while (count > 0) {
      const std::uint32_t in_line = bytes_per_line - column;
      const std::uint32_t take = count < in_line ? count : in_line;
      // Only the row's own bytes are stored; the line's fill is dropped.
      if (column < row_bytes) {
        const std::uint32_t room = row_bytes - column;
        std::memset(row + column, value, take < room ? take : room);
      }
      column += take;
      count -= take;
      if (column == bytes_per_line) {
        column = 0;
        row += row_bytes;
        // The last row ends decoding at once, even in the middle of a run.
        if (--rows_left == 0) break;
      }
    }
  }
  reader.MoveTo(p);
}

void PcxDecodePlanes(common::ByteReader& reader, const PcxHeader& header, Image* image,
                     std::uint32_t bits, std::uint32_t planes) {
  // Without planes no line ever completes; nothing can be decoded.
  if (planes == 0) return;
  const std::uint32_t bytes_per_line = header.bytes_per_line;
  std::vector<std::uint8_t> line(static_cast<std::size_t>(bytes_per_line) * 8, 0);
  const std::uint32_t values_per_byte = 8 / bits;
  const std::uint8_t value_mask = static_cast<std::uint8_t>((1u << bits) - 1);
  std::uint8_t* row = image->data;
  std::uint32_t rows_left = image->height;
  std::uint32_t plane = 0;
  std::uint32_t shift = 0;
  std::uint32_t column = 0;  // decoded bytes of the current plane
  const std::uint8_t* p = reader.cursor();
  const std::uint8_t* end = reader.end();
  std::uint32_t count;
  std::uint8_t value;
  while (rows_left > 0 && NextRun(p, end, &count, &value)) {
    for (; count > 0; --count) {
      // column < bytes_per_line, so the cursor stays inside the line buffer of 8 bytes per
      // encoded byte.
      std::uint8_t* cursor = line.data() + static_cast<std::size_t>(column) * values_per_byte;
      for (std::uint32_t i = 0; i < values_per_byte; ++i) {
        const std::uint32_t top = 8 - bits * (i + 1);
        cursor[i] |= static_cast<std::uint8_t>(((value >> top) & value_mask) << shift);
      }
      if (++column < bytes_per_line) continue;
      column = 0;
      ++plane;
      shift = plane * bits;
      if (plane < planes) continue;
      // bytes_per_line was checked to hold the width, so the copy stays inside the buffer.
      std::memcpy(row, line.data(), image->width);
      std::memset(line.data(), 0, image->width);
      row += image->width;
      plane = 0;
      shift = 0;
      if (--rows_left == 0) break;
    }
  }
  reader.MoveTo(p);
}

void PcxDecode(common::ByteReader& reader, const PcxHeader& header, Image* image) {
  switch (header.bits) {
    case 1:
      if (header.planes == 1) {
        PcxDecodeSingle(reader, header, image, DecodeMode::Bits1);
      } else if (header.planes > 1) {
        PcxDecodePlanes(reader, header, image, 1, header.planes);
      }
      break;
    case 2:
    case 4:
      PcxDecodePlanes(reader, header, image, header.bits, header.planes);
      break;
    case 8:
      if (header.planes == 1) PcxDecodeSingle(reader, header, image, DecodeMode::Bits8);
      break;
    default:
      common::ErrorBox("Max 8 bits per plane are supported\n");
      break;
  }
}

// Encoded bytes one line of one plane must hold for the decoder that will run; 0 when none runs.
std::uint64_t NeededBytesPerLine(const PcxHeader& header, std::uint64_t width) {
  switch (header.bits) {
    case 1:
    case 2:
    case 4:
      return header.planes == 0 ? 0 : (width * header.bits + 7) / 8;
    case 8:
      return header.planes == 1 ? width : 0;
    default:
      return 0;
  }
}

}  // namespace

bool ReadPcxHeader(common::ByteReader& reader, PcxHeader* header) {
  const std::uint8_t* raw;
  if (!reader.Take(kPcxHeadBytes, &raw)) return false;
  if (raw[0] != 10 || raw[1] > 5) return false;
  const std::uint16_t xmin = common::Le16(raw + 4);
  const std::uint16_t ymin = common::Le16(raw + 6);
  const std::uint16_t xmax = common::Le16(raw + 8);
  const std::uint16_t ymax = common::Le16(raw + 10);
  // An inverted window has no pixels; its size would wrap to billions.
  if (xmax < xmin || ymax < ymin) return false;
  *header = PcxHeader{raw[1],
                      raw[3],
                      raw[65],
                      std::uint32_t{xmax} - xmin + 1,
                      std::uint32_t{ymax} - ymin + 1,
                      common::Le16(raw + 66),
                      raw + 16};
  return true;
}

Image* ReadPcxBytes(const std::uint8_t* bytes, std::size_t size, const char* name) {
  common::ByteReader reader(bytes, size);
  PcxHeader header;
  if (!ReadPcxHeader(reader, &header)) return nullptr;
  const std::uint32_t width = header.width;
  const std::uint32_t height = header.height;
  const std::uint32_t total_bits = std::uint32_t{header.bits} * header.planes;
  if (total_bits > 8) {
    common::ErrorBox("No more than 256 colors allowed in PCX format.\n");
    return nullptr;
  }
  const std::uint32_t colours = 1u << total_bits;
  // Shorter lines than the row needs would leave the decoders writing past each line.
  if (header.bytes_per_line < NeededBytesPerLine(header, width)) return nullptr;

  Image* image = colours == 2 ? ImageNewBitmap(width, height) : ImageNewIndexed(width, height, 8);
  if (image == nullptr) return nullptr;
  PcxDecode(reader, header, image);

  Colormap& map = image->colormap;
  if (colours > 16) {
    const std::uint8_t* start = reader.cursor();
    const void* marker = std::memchr(start, kPaletteMarker, reader.Remaining());
    const std::uint8_t* triples = nullptr;
    if (marker != nullptr) {
      reader.MoveTo(static_cast<const std::uint8_t*>(marker) + 1);
    }
    if (marker == nullptr || !reader.Take(std::size_t{colours} * 3, &triples)) {
      common::ErrorBox("EOF while reading colormap");
      ImageFree(image);
      return nullptr;
    }
    for (std::uint32_t i = 0; i < colours; ++i) {
      map.red[i] = static_cast<std::uint16_t>(triples[3 * i] << 8);
      map.green[i] = static_cast<std::uint16_t>(triples[3 * i + 1] << 8);
      map.blue[i] = static_cast<std::uint16_t>(triples[3 * i + 2] << 8);
    }
    map.count = colours;
  } else if (colours >= 3) {
    for (std::uint32_t i = 0; i < colours; ++i) {
      map.red[i] = static_cast<std::uint16_t>(header.palette16[3 * i] << 8);
      map.green[i] = static_cast<std::uint16_t>(header.palette16[3 * i + 1] << 8);
      map.blue[i] = static_cast<std::uint16_t>(header.palette16[3 * i + 2] << 8);
    }
    map.count = colours;
  }
  image->name = common::lstrdup(name);
  if (name != nullptr && image->name == nullptr) {
    ImageFree(image);
    return nullptr;
  }
  return image;
}

// Decoding checks the header, the colours, the line length and the size of the image before it
// reads the stream; a header that fails any of them stops it there.
HeadVerdict JudgePcxHead(const std::uint8_t* head, std::size_t head_size, std::uint64_t) {
  common::ByteReader reader(head, head_size);
  PcxHeader header;
  if (!ReadPcxHeader(reader, &header)) return HeadVerdict::kHeadOnly;
  const std::uint32_t total_bits = std::uint32_t{header.bits} * header.planes;
  if (total_bits > 8 || header.bytes_per_line < NeededBytesPerLine(header, header.width)) {
    return HeadVerdict::kHeadOnly;
  }
  const ImageKind kind = total_bits == 1 ? ImageKind::Bitmap : ImageKind::Indexed;
  return ImageSizeAllowed(kind, header.width, header.height, 8) ? HeadVerdict::kReadOn
                                                                : HeadVerdict::kHeadOnly;
}

}  // namespace tamblin::picture
