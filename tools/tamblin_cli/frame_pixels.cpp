/*
 * Turns frames of a cut sheet into tightly packed buffers: palette indices, 32-bit words or RGBA
 * bytes. Index frames are drawn onto a padded scratch surface and copied out row by row;
 * true-colour frames are unpacked to words, which the RGBA form splits into bytes. Both paths read
 * the global display::orientation to decide whether to reverse rows, so it has to match the order
 * the frames are stored in.
 */
#include "frame_pixels.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "display/orientation.h"
#include "sprite/blit_object.h"
#include "sprite/draw_surfaces.h"
#include "sprite/frame_words32.h"

namespace tamblin::cli {

std::vector<std::uint8_t> FramePixels(const picture::PicStruct* pic, int index) {
  const picture::FrameNode* frame = pic->first_frame;
  // Index 0 or below means the first frame. An index past the end of the list leaves `frame` null,
  // and that null is passed on.
  if (index > 0) {
    for (int step = 0; frame != nullptr && step < index; ++step) frame = frame->next;
  }
  return FramePixels(pic, frame);
}

std::vector<std::uint8_t> FramePixels(const picture::PicStruct* pic,
                                      const picture::FrameNode* frame) {
  const int width = pic->width;
  const int height = pic->height;
  // Rounds the row length up to a multiple of 4: 13 becomes 16, 16 stays. The copy below drops the
  // padding again.
  const int surface_width = (width + 3) & ~3;
  std::vector<std::uint8_t> surface(static_cast<std::size_t>(surface_width) * height, 0);
  const sprite::DrawSurfaces surfaces =
      sprite::IndexedSurfaces(surface.data(), nullptr, surface_width, height, display::orientation);
  sprite::BlitFrame(surfaces, pic, frame, 0, 0);
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    // A positive orientation means the bottom row is stored first: with height 10, output row 0
    // comes from stored row 9.
    const int stored = display::orientation > 0 ? height - 1 - y : y;
    std::memcpy(&pixels[static_cast<std::size_t>(y) * width],
                &surface[static_cast<std::size_t>(stored) * surface_width], width);
  }
  return pixels;
}

std::vector<std::uint32_t> FrameArgb(const picture::PicStruct* pic,
                                     const picture::FrameNode* frame) {
  const auto width = static_cast<std::size_t>(pic->width);
  const auto height = static_cast<std::size_t>(pic->height);
  std::vector<std::uint32_t> words = sprite::FrameWords32(*pic, frame);
  // A frame without usable words still yields a buffer of full size, so callers can index width x
  // height pixels without a check.
  if (words.size() != width * height) return std::vector<std::uint32_t>(width * height, 0);
  // Frames keep their rows in the surfaces' order: bottom row first for bottom-up surfaces.
  if (display::orientation > 0) {
    // Stops at half the height, as going on would swap the rows back. With 5 rows, 0 and 4 then 1
    // and 3 change places, and row 2 stays.
    for (std::size_t y = 0; y < height / 2; ++y) {
      std::swap_ranges(words.begin() + static_cast<std::ptrdiff_t>(y * width),
                       words.begin() + static_cast<std::ptrdiff_t>((y + 1) * width),
                       words.begin() + static_cast<std::ptrdiff_t>((height - 1 - y) * width));
    }
  }
  return words;
}

std::vector<std::uint8_t> FrameRgba(const picture::PicStruct* pic,
                                    const picture::FrameNode* frame) {
  const std::vector<std::uint32_t> words = FrameArgb(pic, frame);
  std::vector<std::uint8_t> rgba(words.size() * 4);
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::uint32_t argb = words[i];
    // Shifts make the result independent of the machine's byte order: 0x80ff4020 becomes ff, 40,
    // 20, 80.
    rgba[4 * i] = static_cast<std::uint8_t>(argb >> 16);
    rgba[4 * i + 1] = static_cast<std::uint8_t>(argb >> 8);
    rgba[4 * i + 2] = static_cast<std::uint8_t>(argb);
    rgba[4 * i + 3] = static_cast<std::uint8_t>(argb >> 24);
  }
  return rgba;
}

// Reads all 256 entries, so the sheet needs a full colour table.
void SheetPalette(const picture::PicStruct* pic, std::uint8_t rgb[256 * 3]) {
  for (int i = 0; i < 256; ++i) {
    const common::RgbQuad& colour = pic->bitmap_info->colours[i];
    rgb[3 * i] = colour.red;
    rgb[3 * i + 1] = colour.green;
    rgb[3 * i + 2] = colour.blue;
  }
}

}  // namespace tamblin::cli
