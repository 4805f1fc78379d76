#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tamblin::picture_writers {

// A PNG picture of any form, as libpng's writer is asked to store it. Samples are given one
// value per channel per pixel, rows top first, at the picture's bit depth (0 .. 2^depth - 1).
struct PngPicture {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  int color_type = 0;  // 0 grey, 2 RGB, 3 palette, 4 grey + alpha, 6 RGBA
  int bit_depth = 8;
  bool interlaced = false;
  // -1 lets libpng choose per row; 0 .. 4 forces that one filter on every row.
  int filter = -1;
  std::vector<std::uint16_t> samples;
  std::vector<std::uint8_t> palette_rgb;  // palette pictures: 3 bytes an entry
  // tRNS: palette alpha per entry, or the 1 (grey) or 3 (RGB) sample values of the key colour.
  std::vector<std::uint8_t> palette_alpha;
  std::vector<std::uint16_t> key_samples;
  // For the test corpus: a gAMA and a tEXt chunk a reader must step over, and a small zlib
  // buffer that cuts the image data into many IDAT chunks.
  bool test_chunks = false;
};

// Samples per pixel of a colour type.
int PngChannels(int color_type);

// The file's bytes; empty when libpng refuses the picture.
std::vector<std::uint8_t> EncodePngForm(const PngPicture& picture);

// A named PNG file of the corpus.
struct PngCorpusFile {
  std::string name;
  PngPicture picture;
  std::vector<std::uint8_t> bytes;
};

// Every form of the standard, made from patterns of our own: grey 1, 2, 4, 8, 16 bits, palette
// 1, 2, 4, 8, RGB, grey + alpha and RGBA at 8 and 16, each plain and Adam7, each filter forced
// on every row and libpng's own choice, at odd sizes from 1 x 1 up (smaller than an Adam7 block
// too); tRNS for palette (some entries, all entries), grey at every depth and RGB at 8 and 16.
std::vector<PngCorpusFile> PngCorpus();

}  // namespace tamblin::picture_writers
