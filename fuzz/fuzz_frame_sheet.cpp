// A frame sheet from a picture file all the way to the screen: load it from memory, keep index
// 0 transparent, optionally map it to the halftone palette, cut it plain and packed in both row
// orders, then draw every frame at positions that clip on each side of a small surface and
// restore the background with both copies.
//
// Input: byte 0 picks the file kind (bit 0: BMP) and the halftone mapping (bit 1); bytes 1 to 4
// are two signed offsets for the extra blit and restore positions; the rest is the file.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

#include "picture/bmp_reader.h"
#include "picture/halftone.h"
#include "picture/image.h"
#include "picture/pcx_reader.h"
#include "picture/pic_struct.h"
#include "picture/picture_loader.h"
#include "quiet_message_sink.h"
#include "sprite/blit_object.h"
#include "sprite/draw_surfaces.h"
#include "sprite/frame_cutter.h"

namespace {

using namespace tamblin;

constexpr std::int32_t kSurfaceWidth = 40;  // a multiple of 4, as the surfaces' rows are
constexpr std::int32_t kSurfaceHeight = 30;
constexpr std::size_t kHeaderBytes = 5;
constexpr std::int32_t kInt32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kInt32Min = std::numeric_limits<std::int32_t>::min();
// A few hundred header bytes may legally declare a picture up to the readers' 256 MiB limit;
// mapping and cutting one four times outlasts the fuzzer's time-out and finds nothing the
// readers' own targets miss, so such sheets stop after loading.
constexpr std::int64_t kMaxSheetPixels = std::int64_t{1} << 20;

struct Surfaces {
  std::uint8_t draw[kSurfaceWidth * kSurfaceHeight];
  std::uint8_t clean[kSurfaceWidth * kSurfaceHeight];
};

picture::PicStruct* LoadSheet(bool bmp, const std::uint8_t* file, std::size_t size) {
  picture::Image* image = bmp ? picture::ReadBmpBytes(file, size, "BMP-Image")
                              : picture::ReadPcxBytes(file, size, "PCX-Image");
  if (image == nullptr) return nullptr;
  return picture::ImageToPic8(image);
}

void DrawFrames(const picture::PicStruct* pic, std::int32_t orientation, std::int32_t dx,
                std::int32_t dy) {
  static Surfaces surfaces;
  std::memset(surfaces.draw, 0x11, sizeof surfaces.draw);
  std::memset(surfaces.clean, 0x22, sizeof surfaces.clean);
  const sprite::DrawSurfaces target{surfaces.draw, surfaces.clean, kSurfaceWidth, kSurfaceHeight,
                                    orientation};
  const std::int32_t w = pic->width;
  const std::int32_t h = pic->height;
  // Inside, hanging over each edge and corner, wholly outside, and two taken from the input.
  const std::int32_t positions[][2] = {
      {0, 0},           {3, 2},
      {-w + 1, 5},      {kSurfaceWidth - 1, 5},
      {5, -h + 1},      {5, kSurfaceHeight - 1},
      {-w + 1, -h + 1}, {kSurfaceWidth - 1, kSurfaceHeight - 1},
      {-w, 0},          {kSurfaceWidth, kSurfaceHeight},
      {dx, dy},         {kSurfaceWidth / 2 - dx, kSurfaceHeight / 2 - dy}};
  // One index before the first and one past the last, which the blitter must also take.
  for (std::int32_t index = -1; index <= pic->frame_count; ++index) {
    for (const auto& position : positions) {
      sprite::BlitObject(target, pic, index, position[0], position[1]);
    }
  }
  sprite::BlitObject(target, pic, kInt32Max, 0, 0);
  sprite::BlitObject(target, pic, kInt32Min, kInt32Min, kInt32Min);
  sprite::BlitObject(target, pic, 0, kInt32Max - 1, kInt32Max - 1);
  for (const bool block_copy : {false, true}) {
    for (const auto& position : positions) {
      sprite::BlitBackground(target, block_copy, position[0], position[1], w, h);
    }
    sprite::BlitBackground(target, block_copy, dx, dy, dy, dx);
    sprite::BlitBackground(target, block_copy, -dx, -dy, kSurfaceWidth * 2, kSurfaceHeight * 2);
    // Sizes and corners at the ends of the 32-bit range, where a careless x + w overflows.
    sprite::BlitBackground(target, block_copy, dx, dy, kInt32Max, kInt32Max);
    sprite::BlitBackground(target, block_copy, kInt32Min, kInt32Min, kInt32Max, kInt32Max);
    sprite::BlitBackground(target, block_copy, kInt32Max, kInt32Max, kInt32Max, -dy);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < kHeaderBytes) return 0;
  fuzz::SilenceMessageBoxes();

  const bool bmp = (data[0] & 1) != 0;
  const bool halftone = (data[0] & 2) != 0;
  const auto dx = static_cast<std::int32_t>(static_cast<std::int8_t>(data[1])) * 4 +
                  static_cast<std::int8_t>(data[2]);
  const auto dy = static_cast<std::int32_t>(static_cast<std::int8_t>(data[3])) * 4 +
                  static_cast<std::int8_t>(data[4]);
  const std::uint8_t* file = data + kHeaderBytes;
  const std::size_t file_size = size - kHeaderBytes;

  picture::PicListReset();
  for (std::int32_t pack = 0; pack <= 1; ++pack) {
    for (std::int32_t orientation : {1, -1}) {
      picture::PicStruct* pic = LoadSheet(bmp, file, file_size);
      if (pic == nullptr) break;
      if (std::int64_t{pic->stride} * pic->height > kMaxSheetPixels) {
        picture::PicFree(pic);
        picture::PicListClose();
        return 0;
      }
      pic->index0_transparent = 1;
      if (!halftone || picture::HalftonePicture(pic)) {
        if (sprite::CutFrames(pic, pack, orientation)) DrawFrames(pic, orientation, dx, dy);
      }
      picture::PicFree(pic);
    }
  }
  picture::PicListClose();
  return 0;
}
