// BMP reader.
//
// A 14-byte file header ("BM", file size, two reserved words, offset of the pixel data), a
// 4-byte info size (40: Windows form with 32-bit width and height, planes, bit count,
// compression, image size, resolution, colours used and important; 12: OS/2 form with 16-bit
// width, height, planes and bit count), a colour table of 4-byte (Windows) or 3-byte (OS/2)
// blue/green/red entries, then the rows from the bottom of the picture up. Uncompressed rows are
// padded to 4 bytes. RLE8 and RLE4 streams are pairs: a count and a value (a run), or 0 and an
// escape: 0 end of line, 1 end of bitmap, 2 a delta (dx, dy), 3 and more an absolute run of that
// many pixels padded to an even number of bytes.
#include "picture/bmp_reader.h"

#include <cstring>

#include "common/memory.h"
#include "common/message_box.h"
#include "picture/picture_file.h"

namespace tamblin::picture {

namespace {

constexpr std::uint32_t kCompressionNone = 0;
constexpr std::uint32_t kCompressionRle8 = 1;
constexpr std::uint32_t kCompressionRle4 = 2;

std::uint32_t RowBytes(const Image* image) {
  return image->kind == ImageKind::Bitmap ? (image->width + 7) / 8
                                          : image->width * image->bytes_per_pixel;
}

// Whether an uncompressed file holds every row with its fill, from where its rows start (after
// the colour table, or at the pixel offset if that lies further on): then the reader writes
// every pixel of every row.
bool HoldsEveryRow(const BmpInfo& info, std::uint64_t table_end, std::size_t file_size) {
  if (info.compression != kCompressionNone || info.bit_count == 1) return false;
  const std::uint64_t start = table_end > info.bits_offset ? table_end : info.bits_offset;
  if (start > file_size) return false;
  // Rows are padded to whole 32-bit words.
  const std::uint64_t stride = (std::uint64_t{info.width} * info.bit_count + 31) / 32 * 4;
  return (file_size - start) / stride >= info.height;
}

// Uncompressed rows, bottom row first. False when the file ends before the last fill byte.
bool ReadUncompressed(common::ByteReader& reader, const BmpInfo& info, Image* image) {
  const std::uint32_t width = image->width;
  const std::uint32_t row_bytes = RowBytes(image);
  std::uint32_t file_row_bytes;  // bytes the file stores per row, fill excluded
  std::uint32_t fill;
  switch (info.bit_count) {
    case 1:
      file_row_bytes = row_bytes;
      fill = (width + 31) / 32 * 4 - row_bytes;
      break;
    case 4:
      file_row_bytes = (width + 1) / 2;
      fill = (4 - file_row_bytes % 4) % 4;
      break;
    default:  // 8 and 24: one or three bytes per pixel
      file_row_bytes = row_bytes;
      fill = (row_bytes + 3) / 4 * 4 - row_bytes;
      break;
  }
  for (std::uint32_t y = 0; y < image->height; ++y) {
    std::uint8_t* row = image->data + static_cast<std::size_t>(image->height - 1 - y) * row_bytes;
    if (info.bit_count == 4) {
      // Two pixels per byte, high nibble first; a short row keeps the pixels it got.
      const std::size_t available =
          file_row_bytes < reader.Remaining() ? file_row_bytes : reader.Remaining();
      const std::uint8_t* src = reader.cursor();
      for (std::uint32_t x = 0; x < width && x / 2 < available; ++x) {
        row[x] = (x & 1) ? (src[x / 2] & 0x0F) : (src[x / 2] >> 4);
      }
      reader.Skip(available);
      if (available < file_row_bytes) return false;
    } else if (reader.CopyUpTo(row, file_row_bytes) < file_row_bytes) {
      return false;
    }
    if (!reader.Skip(fill)) return false;
  }
  return true;
}

// Writes count pixels of a run: one value for RLE8, alternating nibbles for RLE4.
template <bool kRle4>
inline void WriteRun(std::uint8_t* target, std::uint32_t count, std::uint8_t value) {
  if constexpr (!kRle4) {
    // Most runs are short; a call to memset costs more than the bytes.
    if (count <= 16) {
      for (std::uint32_t i = 0; i < count; ++i) target[i] = value;
    } else {
      std::memset(target, value, count);
    }
  } else {
    const std::uint8_t high = value >> 4;
    const std::uint8_t low = value & 0x0F;
    for (std::uint32_t i = 0; i < count; ++i) target[i] = (i & 1) ? low : high;
  }
}

// RLE8 and RLE4 streams. False when the file ends before the end-of-bitmap escape.
template <bool kRle4>
bool ReadRunLength(common::ByteReader& reader, Image* image) {
  const std::uint64_t width = image->width;
  const std::uint64_t height = image->height;
  // 64-bit so that deltas cannot wrap the position back into the picture.
  std::uint64_t x = 0;
  std::uint64_t y = 0;
  // Offset of row y in the image (rows stored top first, the file counts from the bottom); an
  // integer, since it goes negative once y passes the top, and only used while y < height.
  std::int64_t row = static_cast<std::int64_t>((height - 1) * width);
  const std::uint8_t* p = reader.cursor();
  const std::uint8_t* end = reader.end();
  bool complete = false;
  while (!complete) {
    // Every item starts with two bytes.
    if (end - p < 2) {
      p = end;
      break;
    }
    const std::uint8_t n = p[0];
    const std::uint8_t second = p[1];
    p += 2;
    auto target = [&]() { return image->data + row + x; };
    if (n > 0) {
      // A run that would leave its row, or rows past the top, is dropped.
      if (x + n <= width && y < height) {
        WriteRun<kRle4>(target(), n, second);
        x += n;
      }
      continue;
    }
    switch (second) {
      case 0:  // end of line
        x = 0;
        ++y;
        row -= static_cast<std::int64_t>(width);
        break;
      case 1:  // end of bitmap
        complete = true;
        break;
      case 2:  // delta
        if (end - p < 2) {
          p = end;
          return false;
        }
        x += p[0];
        y += p[1];
        row -= static_cast<std::int64_t>(p[1] * width);
        p += 2;
        break;
      default: {  // absolute run
        const std::uint32_t e = second;
        const std::uint32_t data_bytes = kRle4 ? (e + 1) / 2 : e;
        const std::uint32_t padded = data_bytes + (data_bytes & 1);
        const std::size_t left = static_cast<std::size_t>(end - p);
        if (x + e > width || y >= height) {
          if (left < padded) {
            p = end;
            reader.MoveTo(p);
            return false;
          }
          p += padded;
          break;
        }
        // A cut-off run keeps the pixels that arrived, as a short block read would.
        const std::uint32_t got = left < data_bytes ? static_cast<std::uint32_t>(left) : data_bytes;
        std::uint8_t* out = target();
        if constexpr (kRle4) {
          for (std::uint32_t i = 0; i < e && i / 2 < got; ++i) {
            out[i] = (i & 1) ? (p[i / 2] & 0x0F) : (p[i / 2] >> 4);
          }
        } else {
          std::memcpy(out, p, got);
        }
        if (got < data_bytes || left < padded) {
          p = end;
          reader.MoveTo(p);
          return false;
        }
        x += e;
        p += padded;
        break;
      }
    }
  }
  reader.MoveTo(p);
  return complete;
}

// ReadBmpHeader without its boxes: a refusal that has one leaves its text in `problem`.
bool ParseBmpHeader(common::ByteReader& reader, BmpInfo* info, const char** problem) {
  *problem = nullptr;
  const std::uint8_t* raw;
  if (!reader.Take(14, &raw)) return false;
  if (raw[0] != 66 || raw[1] != 77) return false;
  std::memset(info, 0, sizeof(BmpInfo));
  info->bits_offset = common::Le32(raw + 10);
  if (!reader.Take(4, &raw)) return false;
  const std::uint32_t info_size = common::Le32(raw);
  if (info_size == 40) {
    info->form = kBmpWindowsForm;
    if (!reader.Take(36, &raw)) return false;
    info->width = common::Le32(raw);
    info->height = common::Le32(raw + 4);
    info->planes = common::Le16(raw + 8);
    info->bit_count = common::Le16(raw + 10);
    info->compression = common::Le32(raw + 12);
    info->colors_used = common::Le32(raw + 28);
  } else if (info_size == 12) {
    info->form = kBmpOs2Form;
    if (!reader.Take(8, &raw)) return false;
    info->width = common::Le16(raw);
    info->height = common::Le16(raw + 2);
    info->planes = common::Le16(raw + 4);
    info->bit_count = common::Le16(raw + 6);
  } else {
    return false;
  }
  const std::uint32_t bits = info->bit_count;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24) {
    *problem = "Illegal image BitCount.";
    return false;
  }
  if (info->compression > kCompressionRle4 ||
      (info->compression == kCompressionRle8 && bits != 8) ||
      (info->compression == kCompressionRle4 && bits != 4)) {
    *problem = "Illegal image compression type.";
    return false;
  }
  if (info->planes != 1) {
    *problem = "Illegal image Planes value.";
    return false;
  }
  // Top-down files (negative height) and empty pictures are not read.
  if (info->width == 0 || info->height == 0 || info->height > 0x7FFFFFFFu) return false;
  if (bits == 24) {
    info->colors_used = 0;
  } else if (info->colors_used == 0 || info->colors_used > (1u << bits)) {
    info->colors_used = 1u << bits;
  }
  return true;
}

}  // namespace

int ReadBmpHeader(common::ByteReader& reader, BmpInfo* info) {
  const char* problem;
  if (ParseBmpHeader(reader, info, &problem)) return 1;
  if (problem != nullptr) common::ErrorBox(problem);
  return 0;
}

Image* ReadBmpBytes(const std::uint8_t* bytes, std::size_t size, const char* name) {
  common::ByteReader reader(bytes, size);
  BmpInfo info;
  if (!ReadBmpHeader(reader, &info)) return nullptr;
  Image* image;
  const bool os2 = info.form == kBmpOs2Form;
  const std::int64_t table_end = os2 ? 14 + 12 + 3 * std::int64_t{info.colors_used}
                                     : 14 + 40 + 4 * std::int64_t{info.colors_used};
  const PixelBlock block = HoldsEveryRow(info, static_cast<std::uint64_t>(table_end), size)
                               ? PixelBlock::kOverwritten
                               : PixelBlock::kZeroed;
  if (info.bit_count < 24) {
    const std::uint32_t colours = 1u << info.bit_count;
    image = info.bit_count == 1 ? ImageNewBitmap(info.width, info.height)
                                : ImageNewIndexed(info.width, info.height, info.bit_count, block);
    if (image == nullptr) return nullptr;
    image->name = common::lstrdup(name);
    const std::size_t entry_size = os2 ? 3 : 4;
    Colormap& map = image->colormap;
    for (std::uint32_t i = 0; i < info.colors_used; ++i) {
      const std::uint8_t* entry;
      if (!reader.Take(entry_size, &entry)) {
        common::ErrorBox("Short read within Colormap.");
        ImageFree(image);
        return nullptr;
      }
      map.red[i] = static_cast<std::uint16_t>(entry[2] << 8);
      map.green[i] = static_cast<std::uint16_t>(entry[1] << 8);
      map.blue[i] = static_cast<std::uint16_t>(entry[0] << 8);
    }
    for (std::uint32_t i = info.colors_used; i < colours; ++i) {
      map.red[i] = map.green[i] = map.blue[i] = 0;
    }
    map.count = colours;
  } else {
    image = ImageNewTrueColor(info.width, info.height, block);
    if (image == nullptr) return nullptr;
    image->name = common::lstrdup(name);
  }
  if (name != nullptr && image->name == nullptr) {
    ImageFree(image);
    return nullptr;
  }

  const std::int64_t skip = std::int64_t{info.bits_offset} - table_end;
  bool complete = skip <= 0 || reader.Skip(static_cast<std::size_t>(skip));
  if (complete) {
    switch (info.compression) {
      case kCompressionRle8:
        complete = ReadRunLength<false>(reader, image);
        break;
      case kCompressionRle4:
        complete = ReadRunLength<true>(reader, image);
        break;
      default:
        complete = ReadUncompressed(reader, info, image);
        break;
    }
  }
  // A file cut short still gives its picture as far as it got.
  if (!complete) common::ErrorBox("Short read within Data.");
  return image;
}

// The headers, and the size of the image they ask for, are all that decoding checks before it
// reads the colour table and the rows.
HeadVerdict JudgeBmpHead(const std::uint8_t* head, std::size_t head_size, std::uint64_t) {
  common::ByteReader reader(head, head_size);
  BmpInfo info;
  const char* problem;
  if (!ParseBmpHeader(reader, &info, &problem)) return HeadVerdict::kHeadOnly;
  const ImageKind kind = info.bit_count == 1   ? ImageKind::Bitmap
                         : info.bit_count < 24 ? ImageKind::Indexed
                                               : ImageKind::TrueColor;
  return ImageSizeAllowed(kind, info.width, info.height, info.bit_count) ? HeadVerdict::kReadOn
                                                                         : HeadVerdict::kHeadOnly;
}

}  // namespace tamblin::picture
