// A sheet description with its picture: read the JSON, load the picture from memory, check the
// rectangles against it, cut the frames plain or packed in either row order, draw each frame
// clipped at a surface's corners, and attach nothing that outlives the run. With the grid bit,
// the same picture is also cut as a grid of cells of the described frames' size, the first
// frame's corner giving the margin and the spacing, as many cells as there are frames.
//
// Input: byte 0 picks the picture kind (bit 0: BMP, bit 3: PNG, else PCX), packing (bit 1), the
// row order (bit 2) and the grid (bit 4); bytes 1 and 2 are the description's length L
// (little-endian); then L bytes of description, then the picture file.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "picture/bmp_reader.h"
#include "picture/image.h"
#include "picture/pcx_reader.h"
#include "picture/pic_struct.h"
#include "picture/picture_loader.h"
#include "picture/png_reader.h"
#include "quiet_message_sink.h"
#include "sheet/grid_cells.h"
#include "sheet/placed_frame_cutter.h"
#include "sheet/sheet_description.h"
#include "sprite/blit_object.h"
#include "sprite/draw_surfaces.h"

namespace {

using namespace tamblin;

constexpr std::size_t kHeaderBytes = 3;
constexpr std::int32_t kSurfaceWidth = 24;
constexpr std::int32_t kSurfaceHeight = 16;
// The description may ask for up to 256 MiB of frames; cutting that much on every input would
// outlast the fuzzer's time-out and find nothing a small cut misses.
constexpr std::uint64_t kMaxCutPixels = std::uint64_t{1} << 22;
constexpr std::int64_t kMaxSheetPixels = std::int64_t{1} << 20;

void DrawFrames(const picture::PicStruct* pic, std::int32_t orientation) {
  static std::uint8_t draw[kSurfaceWidth * kSurfaceHeight];
  const sprite::DrawSurfaces target =
      sprite::IndexedSurfaces(draw, nullptr, kSurfaceWidth, kSurfaceHeight, orientation);
  const std::int32_t w = pic->width;
  const std::int32_t h = pic->height;
  const std::int32_t positions[][2] = {{0, 0},
                                       {-w + 1, -h + 1},
                                       {kSurfaceWidth - 1, kSurfaceHeight - 1},
                                       {kSurfaceWidth / 2 - w / 2, kSurfaceHeight / 2}};
  for (std::int32_t index = 0; index < pic->frame_count && index < 64; ++index) {
    for (const auto& position : positions) {
      sprite::BlitObject(target, pic, index, position[0], position[1]);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < kHeaderBytes) return 0;
  fuzz::SilenceMessageBoxes();
  const bool bmp = (data[0] & 1) != 0;
  const bool png = (data[0] & 8) != 0;
  const bool grid = (data[0] & 16) != 0;
  const std::int32_t pack = (data[0] & 2) != 0 ? 1 : 0;
  const std::int32_t orientation = (data[0] & 4) != 0 ? 1 : -1;
  std::size_t text_size = data[1] | static_cast<std::size_t>(data[2]) << 8;
  if (text_size > size - kHeaderBytes) text_size = size - kHeaderBytes;
  const std::string_view text(reinterpret_cast<const char*>(data + kHeaderBytes), text_size);
  const std::uint8_t* file = data + kHeaderBytes + text_size;
  const std::size_t file_size = size - kHeaderBytes - text_size;

  sheet::SheetDescription description;
  std::string problem;
  if (!sheet::ParseSheetDescription(text, &description, &problem)) {
    // A refusal leaves nothing behind and always says why.
    if (problem.empty() || !description.frames.empty()) __builtin_trap();
    return 0;
  }
  if (description.frames.empty() || description.frame_w < 1 || description.frame_h < 1) {
    __builtin_trap();
  }
  for (const sheet::DescribedTag& tag : description.tags) {
    if (tag.from < 0 || tag.from > tag.to ||
        static_cast<std::size_t>(tag.to) >= description.frames.size()) {
      __builtin_trap();
    }
  }
  const std::uint64_t pixels = std::uint64_t(description.frame_w) *
                               std::uint64_t(description.frame_h) * description.frames.size();
  if (pixels > kMaxCutPixels) return 0;

  picture::PicListReset();
  const auto load = [&]() -> picture::PicStruct* {
    picture::Image* image = png   ? picture::ReadPngBytes(file, file_size, "PNG-Image")
                            : bmp ? picture::ReadBmpBytes(file, file_size, "BMP-Image")
                                  : picture::ReadPcxBytes(file, file_size, "PCX-Image");
    picture::PicStruct* pic = image != nullptr ? picture::ImageToPic8(image) : nullptr;
    if (pic != nullptr) pic->index0_transparent = 1;
    return pic;
  };
  picture::PicStruct* pic = load();
  const bool small = pic != nullptr && std::int64_t{pic->stride} * pic->height <= kMaxSheetPixels;
  if (small && sheet::RectanglesFitSheet(description, pic->width, pic->height, &problem)) {
    std::vector<sheet::FramePlacement> places;
    for (const sheet::DescribedFrame& frame : description.frames) places.push_back(frame.place);
    if (sheet::CutPlacedFrames(pic, places, description.frame_w, description.frame_h, pack,
                               orientation) != 0) {
      if (pic->frame_count != static_cast<std::int32_t>(places.size())) __builtin_trap();
      DrawFrames(pic, orientation);
    }
  }
  if (small && grid) {
    picture::PicStruct* sheet = load();
    const sheet::FramePlacement& first = description.frames.front().place;
    const sheet::GridCells cells_of{description.frame_w, description.frame_h, first.x, first.y,
                                    static_cast<std::int32_t>(description.frames.size())};
    std::vector<sheet::FramePlacement> cells;
    if (sheet != nullptr &&
        sheet::PlanGridCells(sheet, cells_of, &cells) == sheet::GridPlan::Cells) {
      if (cells.empty() || cells.size() > description.frames.size()) __builtin_trap();
      if (sheet::CutPlacedFrames(sheet, cells, cells_of.cell_width, cells_of.cell_height, pack,
                                 orientation) != 0) {
        DrawFrames(sheet, orientation);
      }
    }
  }
  picture::PicListClose();
  return 0;
}
