// A frame sheet from a picture file all the way to the screen: load it from memory, keep index
// 0 transparent, optionally map it to the halftone palette, cut it plain and packed in both row
// orders, by its borders or as a grid of equal cells, then draw every frame at positions that
// clip on each side of a small surface and restore the background with both copies.
//
// Input: byte 0 picks the file kind (bit 0: BMP, bit 2: PNG, bit 4: .aseprite, cut into its own
// frames as the player cuts it, else PCX), the halftone mapping (bit 1) and the grid layout (bit
// 3, not for .aseprite); bytes 1 to 4 are two signed offsets for the extra blit
// and restore positions; with the grid, bytes 5 to 9 give the cell width and height (1 more
// than the byte), the margin, the spacing and the count; the rest is the file.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "animation/stacked_frames.h"
#include "picture/aseprite_picture.h"
#include "picture/bmp_reader.h"
#include "picture/halftone.h"
#include "picture/image.h"
#include "picture/pcx_reader.h"
#include "picture/pic_struct.h"
#include "picture/picture_loader.h"
#include "picture/png_reader.h"
#include "quiet_message_sink.h"
#include "sheet/frame_cutter.h"
#include "sheet/grid_cells.h"
#include "sheet/placed_frame_cutter.h"
#include "sprite/blit_object.h"
#include "sprite/draw_surfaces.h"

namespace {

using namespace tamblin;

constexpr std::int32_t kSurfaceWidth = 40;  // a multiple of 4, as the surfaces' rows are
constexpr std::int32_t kSurfaceHeight = 30;
constexpr std::size_t kHeaderBytes = 5;
constexpr std::size_t kGridBytes = 5;
constexpr std::int32_t kDrawnFrames = 64;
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

enum class Kind { kPcx, kBmp, kPng, kAseprite };

// The sheet as an 8-bit picture; an .aseprite file's frames stay laid out in it, `stack` says how.
picture::PicStruct* LoadSheet(Kind kind, const std::uint8_t* file, std::size_t size,
                              picture::FrameStack* stack) {
  if (kind == Kind::kAseprite) {
    picture::DecodedPicture decoded;
    if (!picture::ReadAsepritePicture(file, size, "Aseprite-Image", {}, &decoded)) return nullptr;
    stack->frame_count = decoded.frame_count;
    stack->columns = decoded.columns;
    stack->durations = decoded.durations;
    stack->tags = decoded.tags;
    return picture::ImageToPic8(decoded.image.release());
  }
  picture::Image* image = kind == Kind::kBmp   ? picture::ReadBmpBytes(file, size, "BMP-Image")
                          : kind == Kind::kPng ? picture::ReadPngBytes(file, size, "PNG-Image")
                                               : picture::ReadPcxBytes(file, size, "PCX-Image");
  if (image == nullptr) return nullptr;
  return picture::ImageToPic8(image);
}

// Cuts the sheet by its borders, or as the grid when one is given; true when frames were cut.
bool Cut(picture::PicStruct* pic, const sheet::GridCells* grid, std::int32_t pack,
         std::int32_t orientation) {
  if (grid == nullptr) return sheet::CutFrames(pic, pack, orientation) != 0;
  std::vector<sheet::FramePlacement> cells;
  if (sheet::PlanGridCells(pic, *grid, &cells) != sheet::GridPlan::Cells) return false;
  if (cells.empty() || cells.size() > static_cast<std::size_t>(sheet::kMaxGridFrames)) {
    __builtin_trap();
  }
  for (const sheet::FramePlacement& cell : cells) {
    // Every cell lies wholly on the sheet.
    if (cell.x < 0 || cell.y < 0 || std::int64_t{cell.x} + cell.w > pic->width ||
        std::int64_t{cell.y} + cell.h > pic->height) {
      __builtin_trap();
    }
  }
  if (sheet::CutPlacedFrames(pic, cells, grid->cell_width, grid->cell_height, pack, orientation) ==
      0) {
    return false;
  }
  if (pic->frame_count != static_cast<std::int32_t>(cells.size())) __builtin_trap();
  return true;
}

void DrawFrames(const picture::PicStruct* pic, std::int32_t orientation, std::int32_t dx,
                std::int32_t dy) {
  static Surfaces surfaces;
  std::memset(surfaces.draw, 0x11, sizeof surfaces.draw);
  std::memset(surfaces.clean, 0x22, sizeof surfaces.clean);
  const sprite::DrawSurfaces target = sprite::IndexedSurfaces(
      surfaces.draw, surfaces.clean, kSurfaceWidth, kSurfaceHeight, orientation);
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
  // One index before the first and one past the last, which the blitter must also take. A grid
  // of tiny cells has tens of thousands of frames, and each blit walks the frame list to its
  // index: the first frames and the last two stand for the rest.
  const std::int32_t count = pic->frame_count;
  for (std::int32_t index = -1; index <= count; ++index) {
    if (index == kDrawnFrames && count - 1 > kDrawnFrames) index = count - 1;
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

  const Kind kind = (data[0] & 16) != 0  ? Kind::kAseprite
                    : (data[0] & 4) != 0 ? Kind::kPng
                    : (data[0] & 1) != 0 ? Kind::kBmp
                                         : Kind::kPcx;
  const bool halftone = (data[0] & 2) != 0;
  const auto dx = static_cast<std::int32_t>(static_cast<std::int8_t>(data[1])) * 4 +
                  static_cast<std::int8_t>(data[2]);
  const auto dy = static_cast<std::int32_t>(static_cast<std::int8_t>(data[3])) * 4 +
                  static_cast<std::int8_t>(data[4]);
  std::size_t header = kHeaderBytes;
  sheet::GridCells grid{};
  const bool use_grid = (data[0] & 8) != 0 && kind != Kind::kAseprite;
  if (use_grid) {
    if (size < kHeaderBytes + kGridBytes) return 0;
    const std::uint8_t* g = data + kHeaderBytes;
    grid = {g[0] + 1, g[1] + 1, g[2], g[3], g[4]};
    header += kGridBytes;
  }
  const std::uint8_t* file = data + header;
  const std::size_t file_size = size - header;

  picture::PicListReset();
  for (std::int32_t pack = 0; pack <= 1; ++pack) {
    for (std::int32_t orientation : {1, -1}) {
      picture::FrameStack stack;
      picture::PicStruct* pic = LoadSheet(kind, file, file_size, &stack);
      if (pic == nullptr) break;
      if (std::int64_t{pic->stride} * pic->height > kMaxSheetPixels) {
        picture::PicFree(pic);
        picture::PicListClose();
        return 0;
      }
      pic->index0_transparent = 1;
      if (!halftone || picture::HalftonePicture(pic)) {
        const bool cut =
            kind == Kind::kAseprite
                ? animation::CutStackedFrames(pic, "sheet.aseprite", stack, pack, orientation)
                : Cut(pic, use_grid ? &grid : nullptr, pack, orientation);
        if (cut && kind == Kind::kAseprite && pic->frame_count != stack.frame_count) {
          __builtin_trap();
        }
        if (cut) {
          DrawFrames(pic, orientation, dx, dy);
        }
      }
      picture::PicFree(pic);
    }
  }
  picture::PicListClose();
  return 0;
}
