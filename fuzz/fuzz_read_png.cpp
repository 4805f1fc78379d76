// PNG reader and the loader's PNG path (keying transparency, few colours to a palette, the
// halftone reduction) on arbitrary bytes. Byte 0 picks how the rest reaches the reader:
//   bit 0 clear: the rest is the file as it is;
//   bit 0 set:   the rest is a file whose chunk CRCs are put right first, so that mutations get
//                past the CRC checks into the chunk rules;
//   bit 1 set:   (with bit 0 ignored) bytes 1-13 are IHDR's data, with small sides, and the rest
//                is the inflated image data, compressed here, so that mutations reach the
//                filters, Adam7 and the sample forms; a palette and tRNS are added from byte 0's
//                upper bits.
#include <libdeflate.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "loaded_picture_check.h"
#include "picture/halftone.h"
#include "picture/image.h"
#include "picture/pic_struct.h"
#include "picture/picture_loader.h"
#include "picture/png_reader.h"
#include "quiet_message_sink.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void PutBe32(Bytes* out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) {
    out->push_back(static_cast<std::uint8_t>(value >> shift));
  }
}

void AddChunk(Bytes* out, const char* type, const std::uint8_t* data, std::size_t size) {
  PutBe32(out, static_cast<std::uint32_t>(size));
  const std::size_t start = out->size();
  out->insert(out->end(), type, type + 4);
  out->insert(out->end(), data, data + size);
  PutBe32(out, libdeflate_crc32(0, out->data() + start, size + 4));
}

std::uint32_t Be32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
         p[3];
}

void FixCrcs(Bytes* file) {
  std::size_t at = 8;
  while (file->size() >= at + 12) {
    const std::uint32_t length = Be32(file->data() + at);
    if (length > file->size() - at - 12) break;
    const std::uint32_t crc = libdeflate_crc32(0, file->data() + at + 4, std::size_t{length} + 4);
    std::uint8_t* slot = file->data() + at + 8 + length;
    for (int i = 0; i < 4; ++i) slot[i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
    at += std::size_t{length} + 12;
  }
}

Bytes Synthesise(std::uint8_t mode, const std::uint8_t* data, std::size_t size) {
  Bytes file = {137, 80, 78, 71, 13, 10, 26, 10};
  if (size < 13) return file;
  std::uint8_t header[13];
  std::memcpy(header, data, 13);
  // Sides of 1 to 64 keep each input quick; the rest of the header is as mutated.
  header[0] = header[1] = header[2] = 0;
  header[3] = static_cast<std::uint8_t>(1 + (header[3] & 63));
  header[4] = header[5] = header[6] = 0;
  header[7] = static_cast<std::uint8_t>(1 + (header[7] & 63));
  AddChunk(&file, "IHDR", header, 13);
  if (mode & 4) {
    std::uint8_t palette[768];
    for (int i = 0; i < 768; ++i) palette[i] = static_cast<std::uint8_t>(i * 7);
    const std::size_t entries = (mode & 8) ? 256 : 3;
    AddChunk(&file, "PLTE", palette, entries * 3);
  }
  if (mode & 16) {
    const std::uint8_t trns[6] = {0, 0, 0, 1, 0, 2};
    AddChunk(&file, "tRNS", trns, (mode & 32) ? 6 : 2);
  }
  libdeflate_compressor* compressor = libdeflate_alloc_compressor(1);
  Bytes stream(libdeflate_zlib_compress_bound(compressor, size - 13));
  stream.resize(
      libdeflate_zlib_compress(compressor, data + 13, size - 13, stream.data(), stream.size()));
  libdeflate_free_compressor(compressor);
  AddChunk(&file, "IDAT", stream.data(), stream.size());
  AddChunk(&file, "IEND", nullptr, 0);
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tamblin;
  if (size < 1) return 0;
  fuzz::SilenceMessageBoxes();

  const std::uint8_t mode = data[0];
  Bytes file;
  if (mode & 2) {
    file = Synthesise(mode, data + 1, size - 1);
  } else {
    file.assign(data + 1, data + size);
    if (mode & 1) FixCrcs(&file);
  }

  picture::Image* image = picture::ReadPngBytes(file.data(), file.size(), "PNG-Image");
  if (image == nullptr) return 0;
  picture::PicListReset();
  picture::PicStruct* pic = picture::ImageToPic8(image);
  if (pic != nullptr) fuzz::CheckLoadedPicture(*pic);
  picture::PicListClose();
  return 0;
}
