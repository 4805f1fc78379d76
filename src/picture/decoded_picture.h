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
};

// What a format's reader makes of a file. A still picture is one frame: the whole image, with
// no time of its own and no tags. A file of several frames stacks them in the one image, top
// to bottom, each image->height / frame_count rows high, so that they share one colour map and
// are converted to 8 bits together; `durations` then holds each frame's milliseconds, or
// nothing when the file gives none, and `tags` the ranges the file names.
struct DecodedPicture {
  ImagePtr image;
  std::int32_t frame_count = 1;
  std::vector<std::int32_t> durations;
  std::vector<DecodedTag> tags;
};

}  // namespace tamblin::picture
