#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "picture/image.h"

namespace tamblin::picture {

struct ImageDeleter {
  void operator()(Image* image) const { ImageFree(image); }
};
// An image that a reader made and nothing has consumed yet.
using ImagePtr = std::unique_ptr<Image, ImageDeleter>;

// A named range of frames, as a file of several frames gives it (the tag directions of
// pic_struct.h).
struct DecodedTag {
  std::string name;
  std::int32_t from = 0;
  std::int32_t to = 0;
  std::int32_t direction = 0;
  std::int32_t repeat = 0;  // how many times the file's editor plays it; 0: not given
};

// What a format's reader makes of a file. A still picture is one frame: the whole image, with
// no time of its own and no tags. A file of several frames lays them out in the one image in
// `columns` columns (frame_grid.h: one column, stacked top to bottom, unless that would be
// taller than a picture may be), so that they share one colour map and are converted to 8 bits
// together; `durations` then holds each frame's milliseconds, or nothing when the file gives
// none, and `tags` the ranges the file names.
struct DecodedPicture {
  ImagePtr image;
  std::int32_t frame_count = 1;
  std::int32_t columns = 1;
  std::vector<std::int32_t> durations;
  std::vector<DecodedTag> tags;
};

// The frames of a file of several frames, kept laid out in one picture for the frame cutter: how
// many, in how many columns, each one's milliseconds (or nothing) and the file's tags, as
// DecodedPicture has them.
struct FrameStack {
  std::int32_t frame_count = 1;
  std::int32_t columns = 1;
  std::vector<std::int32_t> durations;
  std::vector<DecodedTag> tags;
};

// What a caller asks of a file of layers and frames beyond its bytes.
struct PictureRequest {
  // The names of the layers that are shown; none: the layers the file shows.
  std::vector<std::string> layers;
  // Only the first frame (a background picture), without durations or tags.
  bool first_frame_only = false;
  // Every pixel in its own colour and alpha (true_colour_picture.h) instead of 8 bits.
  bool true_colour = false;
};

}  // namespace tamblin::picture
