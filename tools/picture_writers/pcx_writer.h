#pragma once

#include <cstdint>

#include "picture_writers/picture_data.h"

namespace tamblin::picture_writers {

// A PCX file field by field: the 128-byte header, then `stream` as given (the encoded lines
// and, for 256 colours, the palette block). Any field may be set to a value no reader accepts,
// and the stream may be cut or hold anything, for the files a reader must refuse.
struct PcxFile {
  std::uint8_t manufacturer = 10;
  std::uint8_t version = 5;
  std::uint8_t encoding = 1;
  std::uint8_t bits = 8;  // per pixel of one plane
  std::uint16_t xmin = 0, ymin = 0, xmax = 0, ymax = 0;
  std::uint16_t horizontal_dpi = 0, vertical_dpi = 0;
  Bytes palette16 = Bytes(48, 0);  // the header's 16-entry RGB palette
  std::uint8_t planes = 1;
  std::uint16_t bytes_per_line = 0;
  std::uint16_t palette_info = 0;
  Bytes stream;

  // Sets the window for a picture of width x height from (xmin, ymin).
  PcxFile& Size(std::uint16_t width, std::uint16_t height);
  Bytes Build() const;
};

// The picture as `planes` planes of `bits` each (plane k holds bits k*bits... of every index),
// lines padded to an even byte count, each line of each plane run-length encoded on its own:
// runs of one value up to 63 long, a count byte wherever the value would read as one. When
// bits * planes is 8 the stream ends with marker 12 and the picture's 256-colour palette.
PcxFile EncodePcx(const IndexedPicture& picture, int bits = 8, int planes = 1);

}  // namespace tamblin::picture_writers
