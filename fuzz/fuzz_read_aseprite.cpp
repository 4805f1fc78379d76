// `.aseprite` reader and compositor on arbitrary bytes. Byte 0 picks how the rest reaches the
// reader:
//   bit 0 clear: the rest is the file as it is; with bit 1 set its header's file size is first
//                made to match, so that mutations get past that check into the frames;
//   bit 0 set:   the rest is a file in an open form that is packed here: the 128-byte header,
//                then frames until the input ends, each a duration (2 bytes), a chunk count (1)
//                and chunks of a type (2), a data length (2, cut to what is left) and the data,
//                where compressed image and tilemap cels and tilesets with their tiles inside
//                carry their pixels uncompressed. Sizes, counts and streams are worked out here,
//                so that mutations reach every field, pixel and tile (bit 2 keeps the header's
//                frame count as given).
// A file read is then composed, and where its frames compose in palette indices exactly, that
// composite through the palette must equal the RGBA one.
#include <libdeflate.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "aseprite/aseprite_chunks.h"
#include "aseprite/aseprite_compositor.h"
#include "aseprite/aseprite_reader.h"
#include "quiet_message_sink.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using namespace tamblin::aseprite;

std::uint16_t Get16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
void Put16(Bytes* out, std::uint32_t v) {
  out->push_back(static_cast<std::uint8_t>(v));
  out->push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(Bytes* out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}
void Set32(Bytes* out, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) (*out)[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

Bytes Compress(const std::uint8_t* data, std::size_t size) {
  libdeflate_compressor* compressor = libdeflate_alloc_compressor(1);
  Bytes stream(libdeflate_zlib_compress_bound(compressor, size));
  stream.resize(libdeflate_zlib_compress(compressor, data, size, stream.data(), stream.size()));
  libdeflate_free_compressor(compressor);
  return stream;
}

// A chunk of the open form as the file stores it: pixels after the fixed fields compressed.
Bytes PackChunk(std::uint16_t type, const std::uint8_t* data, std::size_t size) {
  Bytes out(data, data + size);
  std::size_t fixed = 0;
  if (type == kAsepriteCelChunk && size >= 9) {
    const std::uint16_t cel_type = Get16(data + 7);
    fixed = cel_type == 2 ? 20 : cel_type == 3 ? 48 : 0;
  } else if (type == kAsepriteTilesetChunk && size >= 34 && (data[4] & 2)) {
    fixed = 34 + Get16(data + 32) + ((data[4] & 1) ? 8 : 0);
  }
  if (fixed == 0 || fixed > size) return out;
  out.resize(fixed);
  const Bytes stream = Compress(data + fixed, size - fixed);
  if (type == kAsepriteTilesetChunk) Put32(&out, static_cast<std::uint32_t>(stream.size()));
  out.insert(out.end(), stream.begin(), stream.end());
  return out;
}

Bytes Pack(const std::uint8_t* data, std::size_t size, bool keep_frame_count) {
  if (size < kAsepriteHeaderSize) return Bytes(data, data + size);
  Bytes file(data, data + kAsepriteHeaderSize);
  std::size_t at = kAsepriteHeaderSize;
  std::uint32_t frames = 0;
  while (at + 3 <= size && frames < 0xFFFF) {
    const std::size_t frame_start = file.size();
    Bytes header(16, 0);
    header[4] = 0xFA;
    header[5] = 0xF1;
    header[8] = data[at];
    header[9] = data[at + 1];
    const std::uint8_t count = data[at + 2];
    at += 3;
    file.insert(file.end(), header.begin(), header.end());
    std::uint32_t written = 0;
    for (std::uint32_t c = 0; c < count && at + 4 <= size; ++c, ++written) {
      const std::uint16_t type = Get16(data + at);
      const std::size_t length = std::min<std::size_t>(Get16(data + at + 2), size - at - 4);
      const Bytes chunk = PackChunk(type, data + at + 4, length);
      at += 4 + length;
      Put32(&file, static_cast<std::uint32_t>(chunk.size() + 6));
      Put16(&file, type);
      file.insert(file.end(), chunk.begin(), chunk.end());
    }
    Set32(&file, frame_start, static_cast<std::uint32_t>(file.size() - frame_start));
    file[frame_start + 6] = static_cast<std::uint8_t>(written);
    Set32(&file, frame_start + 12, written);
    ++frames;
  }
  if (!keep_frame_count) {
    file[6] = static_cast<std::uint8_t>(frames);
    file[7] = static_cast<std::uint8_t>(frames >> 8);
  }
  Set32(&file, 0, static_cast<std::uint32_t>(file.size()));
  return file;
}

void ComposeAndCheck(const AsepriteDocument& document, std::uint32_t frame,
                     const AsepriteLayerSet& layers) {
  const std::size_t pixels = std::size_t{document.width} * document.height;
  std::vector<std::uint8_t> rgba(pixels * 4);
  if (!ComposeAsepriteFrame(document, frame, layers, rgba.data())) return;
  for (std::size_t i = 0; i < pixels; ++i) {
    if (rgba[4 * i + 3] == 0 && (rgba[4 * i] | rgba[4 * i + 1] | rgba[4 * i + 2]) != 0) {
      __builtin_trap();  // transparent pixels are 0, 0, 0, 0
    }
  }
  if (!AsepriteComposesExactly(document, layers)) return;
  std::vector<std::uint8_t> indices(pixels);
  std::int32_t key = 0;
  if (!ComposeAsepriteFrameIndexed(document, frame, layers, indices.data(), &key)) return;
  const AsepritePalette& palette = PaletteAt(document, frame);
  for (std::size_t i = 0; i < pixels; ++i) {
    const Rgba want = indices[i] == key ? Rgba{0, 0, 0, 0} : palette.colors[indices[i]];
    const Rgba got{rgba[4 * i], rgba[4 * i + 1], rgba[4 * i + 2], rgba[4 * i + 3]};
    if (!(want == got)) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  tamblin::fuzz::SilenceMessageBoxes();
  const std::uint8_t mode = data[0];
  Bytes file;
  if (mode & 1) {
    file = Pack(data + 1, size - 1, (mode & 4) != 0);
  } else {
    file.assign(data + 1, data + size);
    if ((mode & 2) && file.size() >= 4) Set32(&file, 0, static_cast<std::uint32_t>(file.size()));
  }

  AsepriteDocument document;
  if (!ReadAsepriteBytes(file.data(), file.size(), &document)) return 0;
  // Composing is checked on canvases small enough to keep every input quick; the reader's own
  // limits hold for the rest.
  const std::size_t canvas = std::size_t{document.width} * document.height;
  if (canvas > (1u << 16)) return 0;
  const AsepriteLayerSet visible = VisibleAsepriteLayers(document);
  const std::uint32_t frames = static_cast<std::uint32_t>(document.frames.size());
  for (std::uint32_t f = 0; f < frames;
       f = f < 2 ? f + 1 : (f < frames - 1 ? frames - 1 : frames)) {
    ComposeAndCheck(document, f, visible);
  }
  if (!document.layers.empty()) {
    AsepriteLayerSet named;
    std::string missing;
    if (!NamedAsepriteLayers(document, {document.layers.back().name}, &named, &missing)) {
      __builtin_trap();  // a name the file has is always found
    }
    ComposeAndCheck(document, 0, named);
  }
  return 0;
}
