#pragma once

// The data of each PNG and APNG chunk this program writes, one builder per chunk type; the
// framing of every chunk is PngChunkStream's. All numbers are big-endian.
//
//   IHDR  width, height (4 bytes each), bit depth (8, or 1, 2, 4 for a palette), colour type,
//         compression 0, filter 0,
//         interlace 0
//   PLTE  red, green, blue of each palette entry
//   tRNS  the alpha of the first palette entries (the others are opaque)
//   acTL  number of frames, number of plays (0: for ever)
//   fcTL  sequence number, width, height, x, y (4 bytes each), delay numerator and
//         denominator (2 bytes each: the delay is num/den seconds), dispose op, blend op
//   fdAT  sequence number, then the frame's zlib stream (a continuation of it when the
//         stream is split over several fdAT chunks); the first frame's stream is in IDAT
//
// fcTL and fdAT share one sequence that starts at 0 and has no gaps.

#include <array>
#include <cstdint>
#include <vector>

namespace tamblin::png {

// The colour types written here.
enum class PngColour : std::uint8_t { kRgb = 2, kPalette = 3, kRgba = 6 };

// Bytes of one pixel of a colour type at bit depth 8.
constexpr std::int32_t PngPixelBytes(PngColour colour) {
  return colour == PngColour::kPalette ? 1 : colour == PngColour::kRgb ? 3 : 4;
}

std::array<std::uint8_t, 13> IhdrData(std::uint32_t width, std::uint32_t height, PngColour colour,
                                      int bit_depth = 8);

// The 256 entries of `palette` (red, green, blue each).
std::array<std::uint8_t, 768> PlteData(const std::array<std::uint8_t, 768>& palette);

// Entries 0 to transparent_index, all opaque but that one.
std::vector<std::uint8_t> TrnsData(std::int32_t transparent_index);

std::array<std::uint8_t, 8> ActlData(std::uint32_t frames, std::uint32_t plays);

// dispose_op: 0 none, 1 background, 2 previous; blend_op: 0 source, 1 over.
struct FrameControl {
  std::uint32_t sequence;
  std::uint32_t width;
  std::uint32_t height;
  std::uint32_t x;
  std::uint32_t y;
  std::uint16_t delay_num;
  std::uint16_t delay_den;
  std::uint8_t dispose_op;
  std::uint8_t blend_op;
};

std::array<std::uint8_t, 26> FctlData(const FrameControl& control);

// The four bytes in front of each fdAT chunk's part of the stream.
std::array<std::uint8_t, 4> FdatPrefix(std::uint32_t sequence);

}  // namespace tamblin::png
