// `.aseprite` container, all fields little-endian.
//
// Header, 128 bytes: file size (4), magic 0xA5E0 (2), frames (2), width (2), height (2), colour
// depth in bits (2), flags (4), speed in ms (2), two zero words (8), transparent index (1),
// 3 ignored, colour count (2), pixel width and height (1 + 1), grid x, y, width, height
// (2 each), 84 reserved.
// Each frame: bytes in the frame with this header (4), magic 0xF1FA (2), old chunk count (2,
// 0xFFFF when the new one is needed), duration in ms (2), 2 reserved, new chunk count (4, 0:
// use the old one); then the chunks: size with this header (4, at least 6), type (2), data.
#include "aseprite/aseprite_chunks.h"

#include "common/byte_reader.h"
#include "common/picture_limits.h"

namespace tamblin::aseprite {

namespace {

constexpr std::uint16_t kFileMagic = 0xA5E0;
constexpr std::uint16_t kFrameMagic = 0xF1FA;

bool Fail(std::string* reason, const char* text) {
  *reason = text;
  return false;
}

}  // namespace

bool ReadAsepriteHeader(const std::uint8_t* bytes, std::size_t size, AsepriteHeader* header,
                        std::string* reason) {
  if (size < kAsepriteHeaderSize) return Fail(reason, "file ends inside its header");
  const std::uint8_t* h = bytes;
  if (common::Le16(h + 4) != kFileMagic) return Fail(reason, "not an Aseprite file");
  header->file_size = common::Le32(h);
  header->frames = common::Le16(h + 6);
  header->width = common::Le16(h + 8);
  header->height = common::Le16(h + 10);
  header->depth_bits = common::Le16(h + 12);
  header->flags = common::Le32(h + 14);
  header->speed_ms = common::Le16(h + 18);
  header->transparent_index = h[28];
  header->color_count = common::Le16(h + 32);
  // A file the editor is still writing is shorter than its header says (or its header is not
  // yet written): only a whole file is read.
  if (header->file_size > size) return Fail(reason, "file is shorter than its header says");
  if (header->file_size < size) return Fail(reason, "file is longer than its header says");
  if (header->depth_bits != 8 && header->depth_bits != 16 && header->depth_bits != 32) {
    return Fail(reason, "colour depth is not 8, 16 or 32");
  }
  // The frame count is a word, so never beyond the limit of 65,536 frames.
  if (header->frames == 0) return Fail(reason, "no frames");
  if (header->width == 0 || header->height == 0) return Fail(reason, "picture has no pixels");
  // The composed canvas is RGBA, whatever the file's depth.
  if (header->width > common::kMaxPictureSide || header->height > common::kMaxPictureSide ||
      std::uint64_t{header->width} * header->height * 4 > common::kMaxPixelBlockBytes) {
    return Fail(reason, "picture too large");
  }
  return true;
}

bool WalkAsepriteFile(const std::uint8_t* bytes, std::size_t size, AsepriteHeader* header,
                      AsepriteChunkSink* sink, std::string* reason) {
  if (!ReadAsepriteHeader(bytes, size, header, reason)) return false;
  common::ByteReader file(bytes + kAsepriteHeaderSize, size - kAsepriteHeaderSize);
  for (std::uint32_t frame = 0; frame < header->frames; ++frame) {
    const std::uint8_t* fields;
    if (!file.Take(kAsepriteFrameHeaderSize, &fields)) {
      return Fail(reason, "file ends before its last frame");
    }
    const std::uint32_t frame_bytes = common::Le32(fields);
    if (common::Le16(fields + 4) != kFrameMagic)
      return Fail(reason, "frame without its magic number");
    if (frame_bytes < kAsepriteFrameHeaderSize)
      return Fail(reason, "frame shorter than its header");
    const std::uint16_t old_count = common::Le16(fields + 6);
    const std::uint16_t duration = common::Le16(fields + 8);
    const std::uint32_t new_count = common::Le32(fields + 12);
    const std::uint32_t chunk_count = new_count != 0 ? new_count : old_count;
    const std::uint8_t* body;
    if (!file.Take(frame_bytes - kAsepriteFrameHeaderSize, &body)) {
      return Fail(reason, "frame runs past the end of the file");
    }
    if (!sink->BeginFrame(frame, duration, reason)) return false;
    common::ByteReader chunks(body, frame_bytes - kAsepriteFrameHeaderSize);
    // Every chunk takes at least six bytes of the frame, so a forged count ends at the frame's
    // end after a bounded number of steps.
    for (std::uint32_t i = 0; i < chunk_count; ++i) {
      const std::uint8_t* chunk_header;
      if (!chunks.Take(kAsepriteChunkHeaderSize, &chunk_header)) {
        return Fail(reason, "chunk runs past its frame");
      }
      const std::uint32_t chunk_size = common::Le32(chunk_header);
      if (chunk_size < kAsepriteChunkHeaderSize)
        return Fail(reason, "chunk shorter than its header");
      const std::size_t data_size = chunk_size - kAsepriteChunkHeaderSize;
      const std::uint8_t* data;
      if (!chunks.Take(data_size, &data)) return Fail(reason, "chunk runs past its frame");
      if (!sink->Chunk({frame, common::Le16(chunk_header + 4), data, data_size}, reason))
        return false;
    }
    if (!sink->EndFrame(frame, reason)) return false;
  }
  return true;
}

}  // namespace tamblin::aseprite
