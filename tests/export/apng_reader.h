#pragma once
// An APNG reader for the tests, independent of the writer: every chunk's CRC is checked with
// zlib, the sequence numbers of fcTL and fdAT must run 0, 1, 2, ... and each frame is cut out
// as a PNG of its own (fcTL's size in IHDR, the frame's fdAT data as IDAT) that libpng
// decodes. The frames are then put together on the canvas by the dispose and blend rules of
// APNG, written out here.
#include <cstdint>
#include <string>
#include <vector>

#include "rgba_picture.h"

namespace tamblin::test {

struct ApngFrameRecord {
  std::uint32_t width = 0, height = 0, x = 0, y = 0;
  std::uint16_t delay_num = 0, delay_den = 0;
  std::uint8_t dispose_op = 0, blend_op = 0;
  RgbaPicture pixels;  // the frame's rectangle as libpng decoded it
};

struct ApngFile {
  std::uint32_t width = 0, height = 0;
  std::uint8_t bit_depth = 0;
  std::uint8_t colour_type = 0;
  std::uint32_t palette_entries = 0;  // PLTE's
  bool has_trns = false;
  bool animated = false;  // has acTL
  std::uint32_t num_frames = 0, num_plays = 0;
  std::vector<std::string> chunk_types;  // in file order
  std::vector<ApngFrameRecord> frames;
  RgbaPicture default_image;  // the whole file as libpng reads it (no APNG support there)
};

// False with `why` when any check fails.
bool ReadApng(const std::vector<std::uint8_t>& bytes, ApngFile* file, std::string* why);

// The frames put together as a viewer shows them, each for its delay. A delay that is no
// whole number of milliseconds fails the read.
bool ShowApng(const ApngFile& file, Timeline* shown, std::string* why);

// libpng's reading of a whole PNG file as RGBA.
bool DecodePngWithLibpng(const std::vector<std::uint8_t>& bytes, RgbaPicture* picture,
                         std::string* why);

}  // namespace tamblin::test
