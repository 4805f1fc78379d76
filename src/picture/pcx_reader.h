#pragma once

#include <cstddef>
#include <cstdint>

#include "common/byte_reader.h"
#include "picture/image.h"
#include "picture/picture_file.h"

namespace tamblin::picture {

// The PCX header fields the reader takes.
struct PcxHeader {
  std::uint8_t version;
  std::uint8_t bits;  // per pixel of one plane
  std::uint8_t planes;
  std::uint32_t width;  // of the window xmin..xmax
  std::uint32_t height;
  std::uint32_t bytes_per_line;   // encoded bytes of one line of one plane
  const std::uint8_t* palette16;  // the 16-entry RGB palette, inside the reader's bytes
};

// Reads the 128-byte header at the reader's cursor; true when it is a PCX header with a
// window that holds pixels (header filled). Shows no box: the colour and line checks belong to
// decoding.
bool ReadPcxHeader(common::ByteReader& reader, PcxHeader* header);

// The header: all that the look at a file's head takes.
inline constexpr std::size_t kPcxHeadBytes = 128;

// Whether the rest of a file whose head this is will be read (picture_file.h).
HeadVerdict JudgePcxHead(const std::uint8_t* head, std::size_t head_size, std::uint64_t file_size);

// Reads a PCX file held in memory into an Image named after name (copied); null when the file
// is refused.
Image* ReadPcxBytes(const std::uint8_t* bytes, std::size_t size, const char* name);

}  // namespace tamblin::picture
