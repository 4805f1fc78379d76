/*
 * Cuts the visible top-left part out of a memory screen and packs it without gaps between rows.
 * CaptureArea fills just one of the picture's two vectors, indices or colours. AreaPixels and
 * AreaStride later tell the form from whether colours is empty, so pointer and row step agree.
 */
#include "area_picture.h"

#include <algorithm>
#include <cstring>

namespace tamblin::cli {

AreaPicture CaptureArea(const display::MemoryScreen& screen, std::int32_t area_width,
                        std::int32_t area_height, std::int32_t zoom, bool true_colour) {
  const std::int64_t scale = std::max(zoom, 1);
  AreaPicture picture;
  // The product is 64-bit, so it cannot wrap before the clamp: an area 100 wide at zoom 4 asks for
  // 400, which a screen 320 wide cuts to 320.
  picture.width = static_cast<std::int32_t>(
      std::clamp<std::int64_t>(std::int64_t{area_width} * scale, 0, screen.width()));
  picture.height = static_cast<std::int32_t>(
      std::clamp<std::int64_t>(std::int64_t{area_height} * scale, 0, screen.height()));
  const auto width = static_cast<std::size_t>(picture.width);
  if (true_colour) {
    picture.colours.resize(width * static_cast<std::size_t>(picture.height));
    const std::uint32_t* rows = screen.colours().data();
    for (std::int32_t y = 0; y < picture.height; ++y) {
      // Source rows step by the screen's width and target rows by the cut width, which drops what
      // lies to the right.
      std::memcpy(&picture.colours[static_cast<std::size_t>(y) * width],
                  rows + static_cast<std::size_t>(y) * static_cast<std::size_t>(screen.width()),
                  width * sizeof(std::uint32_t));
    }
    return picture;
  }
  picture.indices.resize(width * static_cast<std::size_t>(picture.height));
  const std::uint8_t* rows = screen.indices().data();
  for (std::int32_t y = 0; y < picture.height; ++y) {
    std::memcpy(&picture.indices[static_cast<std::size_t>(y) * width],
                rows + static_cast<std::size_t>(y) * static_cast<std::size_t>(screen.width()),
                width);
  }
  return picture;
}

const void* AreaPixels(const AreaPicture& picture) {
  return picture.colours.empty() ? static_cast<const void*>(picture.indices.data())
                                 : static_cast<const void*>(picture.colours.data());
}

std::int64_t AreaStride(const AreaPicture& picture) {
  return picture.colours.empty() ? picture.width : std::int64_t{picture.width} * 4;
}

}  // namespace tamblin::cli
