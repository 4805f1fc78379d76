#pragma once

#include <cstddef>
#include <cstdint>

#include "common/byte_reader.h"
#include "picture/image.h"
#include "picture/picture_file.h"

namespace tamblin::picture {

// What the reader takes from the BMP file and info headers; the other header fields are
// skipped.
struct BmpInfo {
  std::uint32_t form;  // 1 Windows (info size 40), 2 OS/2 (info size 12)
  std::uint32_t bits_offset;
  std::uint32_t width;
  std::uint32_t height;
  std::uint32_t planes;
  std::uint32_t bit_count;
  std::uint32_t compression;
  std::uint32_t colors_used;
};

inline constexpr std::uint32_t kBmpWindowsForm = 1;
inline constexpr std::uint32_t kBmpOs2Form = 2;

// Reads and checks the headers at the reader's cursor, filling `info` when they are accepted.
int ReadBmpHeader(common::ByteReader& reader, BmpInfo* info);

// The file header and the longer of the two info headers: all that the look at a file's head
// takes.
inline constexpr std::size_t kBmpHeadBytes = 14 + 4 + 36;

// Whether the rest of a file whose head this is will be read (picture_file.h).
HeadVerdict JudgeBmpHead(const std::uint8_t* head, std::size_t head_size, std::uint64_t file_size);

// Reads a BMP file held in memory into an Image named after name (copied); null when the file
// is refused.
Image* ReadBmpBytes(const std::uint8_t* bytes, std::size_t size, const char* name);

}  // namespace tamblin::picture
