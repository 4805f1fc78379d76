// PNG reader.
//
// The chunks (png_chunks.cpp) give the header, palette, transparency and one zlib stream. That
// stream inflates to the filtered rows: for each row one filter-type byte, then the row's
// samples packed big-endian, several to a byte below 8 bits, never split across rows. An Adam7
// picture stores seven reduced pictures (passes) one after another, each filtered on its own;
// pass p holds the pixels at x = x0 + i * dx, y = y0 + j * dy of the table below, and a pass
// with no pixels has no rows at all.
//
// The size of the inflated stream follows from the header alone, so it is inflated with one
// call into a buffer of exactly that size (libdeflate refuses a stream that would need more, or
// that ends before filling it, or whose Adler-32 is wrong); then each row is unfiltered and
// converted into the image.
#include "picture/png_reader.h"

#include <libdeflate.h>

#include <bit>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/memory.h"
#include "common/message_box.h"
#include "common/picture_limits.h"
#include "picture/picture_file.h"
#include "png/png_chunks.h"
#include "png/png_unfilter.h"

namespace tamblin::picture {

namespace {

struct Pass {
  std::uint32_t x0, y0, dx, dy;
};
constexpr Pass kAdam7[7] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                            {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
constexpr Pass kWhole = {0, 0, 1, 1};

// No deflate stream expands more than 1032 times (258-byte matches in two bits each).
constexpr std::uint64_t kMaxInflation = 1032;
// Bytes the row converters may read past a row (a whole word for a three-byte pixel).
constexpr std::size_t kSlack = 8;

std::uint64_t PassSide(std::uint32_t side, std::uint32_t start, std::uint32_t step) {
  return side > start ? (std::uint64_t{side} - start + step - 1) / step : 0;
}

// How the rows of a form become image pixels.
enum class Form {
  kIndexBits,  // palette or grey, 1, 2 or 4 bits: an index per sample
  kIndex8,     // palette or grey, 8 bits
  kGray16,     // to RGBA
  kGrayAlpha8,
  kGrayAlpha16,
  kRgb8,
  kRgb16,
  kRgba8,
  kRgba16,
};

Form FormOf(const png::PngHeader& header) {
  const bool wide = header.bit_depth == 16;
  switch (header.color_type) {
    case png::PngColorType::kGray:
      return wide ? Form::kGray16 : header.bit_depth == 8 ? Form::kIndex8 : Form::kIndexBits;
    case png::PngColorType::kPalette:
      return header.bit_depth == 8 ? Form::kIndex8 : Form::kIndexBits;
    case png::PngColorType::kGrayAlpha:
      return wide ? Form::kGrayAlpha16 : Form::kGrayAlpha8;
    case png::PngColorType::kRgb:
      return wide ? Form::kRgb16 : Form::kRgb8;
    case png::PngColorType::kRgba:
    default:
      return wide ? Form::kRgba16 : Form::kRgba8;
  }
}

struct RowContext {
  std::uint32_t bit_depth;
  // tRNS of a grey or RGB picture: the sample values of the transparent colour, cut to the
  // picture's depth as stored in the file (16-bit values compare whole, before the low byte goes).
  bool keyed;
  std::uint16_t key[3];
};

inline void PutRgba(std::uint8_t* out, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                    std::uint8_t a) {
  out[0] = r;
  out[1] = g;
  out[2] = b;
  out[3] = a;
}

inline std::uint16_t Sample16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}

// Converts count pixels of a reconstructed row into image row `out`, the first at column x0,
// the next ones dx apart. kStep1 is the whole-picture case (x0 0, dx 1), written for speed.
template <Form kForm, bool kStep1>
void ConvertRow(const std::uint8_t* src, std::uint8_t* out, std::uint32_t count, std::uint32_t x0,
                std::uint32_t dx, const RowContext& context) {
  const std::size_t step = kStep1 ? 1 : dx;
  const std::size_t start = kStep1 ? 0 : x0;
  if constexpr (kForm == Form::kIndexBits) {
    const std::uint32_t bits = context.bit_depth;
    const std::uint32_t per_byte = 8 / bits;
    const std::uint32_t mask = (1u << bits) - 1;
    for (std::uint32_t i = 0; i < count; ++i) {
      const std::uint32_t shift = 8 - bits - (i % per_byte) * bits;
      out[start + i * step] = static_cast<std::uint8_t>((src[i / per_byte] >> shift) & mask);
    }
  } else if constexpr (kForm == Form::kIndex8) {
    if constexpr (kStep1) {
      std::memcpy(out, src, count);
    } else {
      for (std::uint32_t i = 0; i < count; ++i) out[start + i * step] = src[i];
    }
  } else {
    std::uint8_t* pixel = out + start * 4;
    const std::size_t advance = step * 4;
    for (std::uint32_t i = 0; i < count; ++i, pixel += advance) {
      if constexpr (kForm == Form::kGray16) {
        const std::uint8_t* s = src + 2 * i;
        const bool clear = context.keyed && Sample16(s) == context.key[0];
        PutRgba(pixel, s[0], s[0], s[0], clear ? 0 : 255);
      } else if constexpr (kForm == Form::kGrayAlpha8) {
        const std::uint8_t* s = src + 2 * i;
        PutRgba(pixel, s[0], s[0], s[0], s[1]);
      } else if constexpr (kForm == Form::kGrayAlpha16) {
        const std::uint8_t* s = src + 4 * i;
        PutRgba(pixel, s[0], s[0], s[0], s[2]);
      } else if constexpr (kForm == Form::kRgb8) {
        const std::uint8_t* s = src + 3 * i;
        if constexpr (std::endian::native == std::endian::little) {
          // One word for red, green, blue (and a byte beyond, which kSlack allows), alpha on top.
          std::uint32_t word;
          std::memcpy(&word, s, 4);
          word &= 0x00FFFFFFu;
          const bool clear = context.keyed && s[0] == context.key[0] && s[1] == context.key[1] &&
                             s[2] == context.key[2];
          if (!clear) word |= 0xFF000000u;
          std::memcpy(pixel, &word, 4);
        } else {
          const bool clear = context.keyed && s[0] == context.key[0] && s[1] == context.key[1] &&
                             s[2] == context.key[2];
          PutRgba(pixel, s[0], s[1], s[2], clear ? 0 : 255);
        }
      } else if constexpr (kForm == Form::kRgb16) {
        const std::uint8_t* s = src + 6 * i;
        const bool clear = context.keyed && Sample16(s) == context.key[0] &&
                           Sample16(s + 2) == context.key[1] && Sample16(s + 4) == context.key[2];
        PutRgba(pixel, s[0], s[2], s[4], clear ? 0 : 255);
      } else if constexpr (kForm == Form::kRgba8) {
        std::memcpy(pixel, src + 4 * i, 4);
      } else if constexpr (kForm == Form::kRgba16) {
        const std::uint8_t* s = src + 8 * i;
        PutRgba(pixel, s[0], s[2], s[4], s[6]);
      }
    }
  }
}

using RowConverter = void (*)(const std::uint8_t*, std::uint8_t*, std::uint32_t, std::uint32_t,
                              std::uint32_t, const RowContext&);

template <bool kStep1>
RowConverter ConverterFor(Form form) {
  switch (form) {
    case Form::kIndexBits:
      return ConvertRow<Form::kIndexBits, kStep1>;
    case Form::kIndex8:
      return ConvertRow<Form::kIndex8, kStep1>;
    case Form::kGray16:
      return ConvertRow<Form::kGray16, kStep1>;
    case Form::kGrayAlpha8:
      return ConvertRow<Form::kGrayAlpha8, kStep1>;
    case Form::kGrayAlpha16:
      return ConvertRow<Form::kGrayAlpha16, kStep1>;
    case Form::kRgb8:
      return ConvertRow<Form::kRgb8, kStep1>;
    case Form::kRgb16:
      return ConvertRow<Form::kRgb16, kStep1>;
    case Form::kRgba8:
      return ConvertRow<Form::kRgba8, kStep1>;
    case Form::kRgba16:
    default:
      return ConvertRow<Form::kRgba16, kStep1>;
  }
}

struct DecompressorHolder {
  libdeflate_decompressor* decompressor = libdeflate_alloc_decompressor();
  ~DecompressorHolder() { libdeflate_free_decompressor(decompressor); }
};

libdeflate_decompressor* Decompressor() {
  thread_local DecompressorHolder holder;
  return holder.decompressor;
}

struct BlockFree {
  void operator()(std::uint8_t* block) const { common::lfree(block); }
};

Image* Refuse(Image* image, const std::string& reason) {
  ImageFree(image);
  common::ErrorBox("PNG: " + reason);
  return nullptr;
}

// The Indexed image of a palette or grey picture, its map and per-entry alpha filled.
Image* NewIndexedImage(const png::PngChunks& chunks, std::uint64_t room) {
  const png::PngHeader& header = chunks.header;
  Image* image = ImageNewIndexed(header.width, header.height, 8, PixelBlock::kOverwritten, room);
  if (image == nullptr) return nullptr;
  Colormap& map = image->colormap;
  const bool palette = header.color_type == png::PngColorType::kPalette;
  const std::uint32_t count = palette ? chunks.palette_entries : 1u << header.bit_depth;
  // Indices beyond the palette are black, so every byte of a pixel has a defined colour.
  for (std::uint32_t i = 0; i < map.capacity; ++i) {
    std::uint16_t r = 0, g = 0, b = 0;
    if (i < count) {
      if (palette) {
        r = static_cast<std::uint16_t>(chunks.palette[3 * i] << 8);
        g = static_cast<std::uint16_t>(chunks.palette[3 * i + 1] << 8);
        b = static_cast<std::uint16_t>(chunks.palette[3 * i + 2] << 8);
      } else {
        r = g = b = static_cast<std::uint16_t>((i * 255 / (count - 1)) << 8);
      }
    }
    map.red[i] = r;
    map.green[i] = g;
    map.blue[i] = b;
  }
  map.count = count;
  if (chunks.has_trns) {
    image->alpha = static_cast<std::uint8_t*>(common::lmalloc(map.capacity));
    if (image->alpha == nullptr) {
      ImageFree(image);
      return nullptr;
    }
    std::memset(image->alpha, 255, map.capacity);
    if (palette) {
      std::memcpy(image->alpha, chunks.palette_alpha, chunks.palette_alpha_entries);
    } else {
      // The grey value as the picture's depth stores it.
      image->alpha[chunks.trns_sample[0] & (count - 1)] = 0;
    }
  }
  return image;
}

// Inflates the image data into exactly `size` bytes at `out`; null on success, else the reason.
const char* Inflate(libdeflate_decompressor* decompressor, const png::PngChunks& chunks,
                    std::uint8_t* out, std::uint64_t size) {
  std::size_t produced = 0;
  const libdeflate_result result =
      libdeflate_zlib_decompress(decompressor, chunks.stream, chunks.stream_size, out,
                                 static_cast<std::size_t>(size), &produced);
  if (result == LIBDEFLATE_INSUFFICIENT_SPACE) return "too much image data";
  if (result != LIBDEFLATE_SUCCESS || produced != size) {
    if (chunks.cut_short) return "file ends before the last row";
    return result == LIBDEFLATE_SUCCESS ? "not enough image data" : "corrupt compressed data";
  }
  return nullptr;
}

// tRNS of an RGB picture: alpha 0 in the reconstructed RGBA pixels of the key colour.
void ClearKeyedPixels(std::uint8_t* rgba, std::uint32_t pixels, const RowContext& context) {
  for (std::uint32_t x = 0; x < pixels; ++x, rgba += 4) {
    if (rgba[0] == context.key[0] && rgba[1] == context.key[1] && rgba[2] == context.key[2]) {
      rgba[3] = 0;
    }
  }
}

}  // namespace

std::uint64_t PngFilteredSize(const png::PngHeader& header) {
  const std::uint64_t bits_per_pixel =
      std::uint64_t{png::PngChannels(header.color_type)} * header.bit_depth;
  const Pass* passes = header.interlaced ? kAdam7 : &kWhole;
  const int pass_count = header.interlaced ? 7 : 1;
  std::uint64_t size = 0;
  for (int p = 0; p < pass_count; ++p) {
    const std::uint64_t w = PassSide(header.width, passes[p].x0, passes[p].dx);
    const std::uint64_t h = PassSide(header.height, passes[p].y0, passes[p].dy);
    if (w != 0 && h != 0) size += h * (1 + (w * bits_per_pixel + 7) / 8);
  }
  return size;
}

Image* ReadPngBytes(const std::uint8_t* bytes, std::size_t size, const char* name) {
  png::PngChunks chunks;
  std::string reason;
  if (!png::ReadPngChunks(bytes, size, &chunks, &reason)) return Refuse(nullptr, reason);
  const png::PngHeader& header = chunks.header;
  const Form form = FormOf(header);
  const std::uint32_t channels = png::PngChannels(header.color_type);
  const std::uint64_t bits_per_pixel = std::uint64_t{channels} * header.bit_depth;
  const std::size_t filter_bpp =
      bits_per_pixel < 8 ? 1 : static_cast<std::size_t>(bits_per_pixel / 8);

  // The inflated size, from the header alone, checked before anything is allocated: the image's
  // own block is checked by its constructor, this one is as large or larger for 16-bit forms.
  const bool interlaced = header.interlaced;
  const std::uint64_t inflated = PngFilteredSize(header);
  if (!common::CheckPictureSize(header.width, header.height, inflated)) return nullptr;
  // A stream too short to hold the rows cannot succeed; refusing it here keeps a forged header
  // in a tiny file from taking the memory it names.
  if (inflated > std::uint64_t{chunks.stream_size} * kMaxInflation + kMaxInflation) {
    return Refuse(nullptr,
                  chunks.cut_short ? "file ends before the last row" : "not enough image data");
  }

  // Eight-bit palette or grey, RGB and RGBA pictures without Adam7 are decoded in the image's
  // own block: inflated into it, each row unfiltered (and RGB spread to RGBA) into its place.
  // Same-size pixels move down by one filter byte a row, so a row's output never reaches bytes
  // not yet read. RGB rows grow by a third: their data goes at the block's end, h * (w - 1)
  // bytes in, where output row y ends at 4w(y + 1) <= h(w - 1) + (y + 1)(3w + 1), the start
  // of row y + 1, and stays at least w bytes below each pixel of its own row still to be read.
  const bool in_place =
      !interlaced && (form == Form::kIndex8 || form == Form::kRgba8 || form == Form::kRgb8);
  const std::uint64_t width = header.width;
  const std::uint64_t height = header.height;
  const std::uint64_t start = in_place && form == Form::kRgb8 ? height * (width - 1) : 0;
  const std::uint64_t room = in_place ? start + inflated : 0;

  const bool indexed = form == Form::kIndexBits || form == Form::kIndex8;
  Image* image =
      indexed ? NewIndexedImage(chunks, room)
              : ImageNewTrueColorAlpha(header.width, header.height, PixelBlock::kOverwritten, room);
  if (image == nullptr) return nullptr;
  if (name != nullptr) {
    image->name = common::lstrdup(name);
    if (image->name == nullptr) {
      ImageFree(image);
      return nullptr;
    }
  }
  libdeflate_decompressor* decompressor = Decompressor();
  if (decompressor == nullptr) return Refuse(image, "no memory for decompression");

  RowContext context{};
  context.bit_depth = header.bit_depth;
  if (!indexed && chunks.has_trns) {
    context.keyed = true;
    const std::uint16_t mask = header.bit_depth == 16 ? 0xFFFF : 0xFF;
    for (int i = 0; i < 3; ++i) context.key[i] = chunks.trns_sample[i] & mask;
  }
  const std::size_t out_bpp = image->bytes_per_pixel;
  const std::size_t out_row = std::size_t{header.width} * out_bpp;

  if (in_place) {
    std::uint8_t* block = image->data;
    std::uint8_t* line = block + start;
    if (const char* failure = Inflate(decompressor, chunks, line, inflated)) {
      return Refuse(image, failure);
    }
    const std::size_t in_row = std::size_t{header.width} * filter_bpp;
    for (std::uint32_t y = 0; y < header.height; ++y, line += 1 + in_row) {
      std::uint8_t* target = block + y * out_row;
      const std::uint8_t* prior = y == 0 ? nullptr : target - out_row;
      const bool unfiltered =
          form == Form::kRgb8
              ? png::UnfilterRgbRowToRgba(line[0], line + 1, target, prior, header.width)
              : png::UnfilterRow(line[0], line + 1, target, prior, out_row, filter_bpp);
      if (!unfiltered) return Refuse(image, "bad filter type");
      if (form == Form::kRgb8 && context.keyed) ClearKeyedPixels(target, header.width, context);
    }
    // What is left of the filtered rows past the last row goes back to zeros.
    const std::uint64_t rows_bytes = height * out_row;
    if (start + inflated > rows_bytes) {
      std::memset(block + rows_bytes, 0, static_cast<std::size_t>(start + inflated - rows_bytes));
    }
    return image;
  }

  std::unique_ptr<std::uint8_t, BlockFree> raw(
      static_cast<std::uint8_t*>(common::lmalloc(static_cast<std::size_t>(inflated) + kSlack)));
  if (raw == nullptr) {
    ImageFree(image);
    return nullptr;
  }
  std::memset(raw.get() + inflated, 0, kSlack);
  if (const char* failure = Inflate(decompressor, chunks, raw.get(), inflated)) {
    return Refuse(image, failure);
  }

  const Pass* passes = interlaced ? kAdam7 : &kWhole;
  const int pass_count = interlaced ? 7 : 1;
  std::uint8_t* line = raw.get();
  const RowConverter convert = interlaced ? ConverterFor<false>(form) : ConverterFor<true>(form);
  for (int p = 0; p < pass_count; ++p) {
    const Pass& pass = passes[p];
    const std::uint64_t w = PassSide(header.width, pass.x0, pass.dx);
    const std::uint64_t h = PassSide(header.height, pass.y0, pass.dy);
    if (w == 0 || h == 0) continue;
    const std::size_t row_bytes = static_cast<std::size_t>((w * bits_per_pixel + 7) / 8);
    const std::uint8_t* prior = nullptr;
    for (std::uint64_t j = 0; j < h; ++j, line += 1 + row_bytes) {
      std::uint8_t* row = line + 1;
      if (!png::UnfilterRow(line[0], row, row, prior, row_bytes, filter_bpp)) {
        return Refuse(image, "bad filter type");
      }
      const std::size_t y = pass.y0 + j * pass.dy;
      convert(row, image->data + y * out_row, static_cast<std::uint32_t>(w), pass.x0, pass.dx,
              context);
      prior = row;
    }
  }
  return image;
}

namespace {

constexpr std::uint8_t kPngSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};

}  // namespace

// The chunk walk checks the signature first and then the first chunk; when that chunk has IHDR's
// length it lies wholly in the head, so a head that fails either is refused for the reason the
// whole file would get. A header that passes names the picture's size, which is refused before
// the image data is read rather than after.
HeadVerdict JudgePngHead(const std::uint8_t* head, std::size_t head_size, std::uint64_t) {
  if (head_size < kPngHeadBytes) return HeadVerdict::kReadOn;
  if (std::memcmp(head, kPngSignature, sizeof kPngSignature) != 0) return HeadVerdict::kHeadOnly;
  if (head[8] != 0 || head[9] != 0 || head[10] != 0 || head[11] != 13) return HeadVerdict::kReadOn;
  png::PngChunks chunks;
  std::string reason;
  if (!png::ReadPngHeaderChunks(head, head_size, &chunks, &reason)) return HeadVerdict::kHeadOnly;
  const png::PngHeader& header = chunks.header;
  const bool indexed = header.color_type == png::PngColorType::kPalette ||
                       (header.color_type == png::PngColorType::kGray && header.bit_depth <= 8);
  if (ImageSizeAllowed(indexed ? ImageKind::Indexed : ImageKind::TrueColorAlpha, header.width,
                       header.height, 8)) {
    return HeadVerdict::kReadOn;
  }
  common::RefusePictureSize();
  return HeadVerdict::kRefused;
}

}  // namespace tamblin::picture
