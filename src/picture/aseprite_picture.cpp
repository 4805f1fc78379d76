#include "picture/aseprite_picture.h"

#include <cstring>
#include <memory>
#include <string>

#include "aseprite/aseprite_chunks.h"
#include "aseprite/aseprite_compositor.h"
#include "aseprite/aseprite_document.h"
#include "aseprite/aseprite_reader.h"
#include "common/byte_reader.h"
#include "common/memory.h"
#include "common/message_box.h"
#include "common/picture_limits.h"
#include "picture/frame_grid.h"
#include "picture/image.h"

namespace tamblin::picture {

namespace {

constexpr std::uint16_t kAsepriteMagic = 0xA5E0;

bool Refuse(const std::string& reason) {
  common::ErrorBox("Aseprite: " + reason);
  return false;
}

// The chosen layers; false after the message naming a layer the file does not have.
bool ChooseLayers(const aseprite::AsepriteDocument& document, const PictureRequest& request,
                  aseprite::AsepriteLayerSet* layers) {
  if (request.layers.empty()) {
    *layers = aseprite::VisibleAsepriteLayers(document);
    return true;
  }
  std::string missing;
  if (aseprite::NamedAsepriteLayers(document, request.layers, layers, &missing)) return true;
  std::string names;
  for (const aseprite::AsepriteLayer& layer : document.layers) {
    if (layer.reference) continue;
    if (!names.empty()) names += ", ";
    names += layer.name;
  }
  return Refuse("no layer \"" + missing + "\"; its layers: " + names);
}

// Releases a block taken with lmalloc.
struct BlockFree {
  void operator()(std::uint8_t* block) const { common::lfree(block); }
};

// Composes every frame into its cell of the grid, `compose(frame, pixels)` writing one frame of
// grid.width x grid.height pixels of `pixel_bytes` each, rows back to back. Frames stacked in one
// column are composed in place; side by side, through a canvas of one frame. The cells past the
// last frame get the first frame's pixels. False when memory ran out (after the message).
template <typename Compose>
bool ComposeIntoGrid(Image* image, const FrameGrid& grid, std::uint32_t frames,
                     std::size_t pixel_bytes, Compose compose) {
  const std::size_t row_bytes = std::size_t{grid.width} * pixel_bytes;
  const std::size_t image_row_bytes = row_bytes * grid.columns;
  const std::size_t frame_bytes = row_bytes * grid.height;
  std::unique_ptr<std::uint8_t, BlockFree> canvas;
  if (grid.columns > 1) {
    canvas.reset(static_cast<std::uint8_t*>(common::lmalloc(frame_bytes)));
    if (canvas == nullptr) return false;
  }
  const auto cell = [&](std::uint32_t f) {
    return image->data + std::size_t{f / grid.columns} * grid.height * image_row_bytes +
           std::size_t{f % grid.columns} * row_bytes;
  };
  for (std::uint32_t f = 0; f < frames; ++f) {
    std::uint8_t* target = grid.columns > 1 ? canvas.get() : cell(f);
    if (!compose(f, target)) {
      common::ErrorBox("Aseprite: no memory to compose a frame");
      return false;
    }
    if (grid.columns == 1) continue;
    for (std::uint32_t y = 0; y < grid.height; ++y) {
      std::memcpy(cell(f) + y * image_row_bytes, target + y * row_bytes, row_bytes);
    }
  }
  for (std::uint32_t f = frames; f < grid.columns * grid.rows; ++f) {
    for (std::uint32_t y = 0; y < grid.height; ++y) {
      std::memcpy(cell(f) + y * image_row_bytes, cell(0) + y * image_row_bytes, row_bytes);
    }
  }
  return true;
}

// The frames in palette indices, the frame's palette as the colour map; the transparent index,
// when any pixel has it, is the one entry of alpha 0.
Image* ComposeIndexed(const aseprite::AsepriteDocument& document,
                      const aseprite::AsepriteLayerSet& layers, const FrameGrid& grid,
                      std::uint32_t frames) {
  Image* image = ImageNewIndexed(grid.width * grid.columns, grid.height * grid.rows, 8,
                                 PixelBlock::kOverwritten);
  if (image == nullptr) return nullptr;
  const aseprite::AsepritePalette& palette = aseprite::PaletteAt(document, 0);
  Colormap& map = image->colormap;
  for (std::uint32_t i = 0; i < map.capacity; ++i) {
    const aseprite::Rgba colour = i < palette.colors.size() ? palette.colors[i] : aseprite::Rgba{};
    map.red[i] = static_cast<std::uint16_t>(colour.r << 8);
    map.green[i] = static_cast<std::uint16_t>(colour.g << 8);
    map.blue[i] = static_cast<std::uint16_t>(colour.b << 8);
  }
  map.count = map.capacity;
  std::int32_t key = -1;
  const bool composed =
      ComposeIntoGrid(image, grid, frames, 1, [&](std::uint32_t f, std::uint8_t* indices) {
        std::int32_t frame_key = -1;
        if (!aseprite::ComposeAsepriteFrameIndexed(document, f, layers, indices, &frame_key)) {
          return false;
        }
        if (frame_key >= 0) key = frame_key;
        return true;
      });
  if (!composed) {
    ImageFree(image);
    return nullptr;
  }
  if (key >= 0) {
    image->alpha = static_cast<std::uint8_t*>(common::lmalloc(map.capacity));
    if (image->alpha == nullptr) {
      ImageFree(image);
      return nullptr;
    }
    std::memset(image->alpha, 255, map.capacity);
    image->alpha[key] = 0;
  }
  return image;
}

Image* ComposeRgba(const aseprite::AsepriteDocument& document,
                   const aseprite::AsepriteLayerSet& layers, const FrameGrid& grid,
                   std::uint32_t frames) {
  Image* image = ImageNewTrueColorAlpha(grid.width * grid.columns, grid.height * grid.rows,
                                        PixelBlock::kOverwritten);
  if (image == nullptr) return nullptr;
  if (!ComposeIntoGrid(image, grid, frames, 4, [&](std::uint32_t f, std::uint8_t* rgba) {
        return aseprite::ComposeAsepriteFrame(document, f, layers, rgba);
      })) {
    ImageFree(image);
    return nullptr;
  }
  return image;
}

// The grid of the frames composed, as an indexed image (one byte a pixel) or RGBA; false after
// "Picture too large." when they are too many for the limits together (each frame alone is
// within them).
bool PlanImage(std::uint32_t width, std::uint32_t height, std::uint32_t frames, bool indexed,
               FrameGrid* grid) {
  if (PlanFrameGrid(width, height, frames, grid) &&
      ImageSizeAllowed(indexed ? ImageKind::Indexed : ImageKind::TrueColorAlpha,
                       grid->width * grid->columns, grid->height * grid->rows, indexed ? 8 : 32)) {
    return true;
  }
  common::RefusePictureSize();
  return false;
}

// PlanImage from the header alone, before the cels are read and inflated: an indexed file may
// compose in one byte a pixel, any other takes four. A header the reader refuses passes here,
// for the reader to say why.
bool HeaderFramesFit(const std::uint8_t* bytes, std::size_t size, bool first_frame_only) {
  aseprite::AsepriteHeader header;
  std::string reason;
  if (!aseprite::ReadAsepriteHeader(bytes, size, &header, &reason)) return true;
  FrameGrid grid;
  return PlanImage(header.width, header.height, first_frame_only ? 1 : header.frames,
                   header.depth_bits == 8, &grid);
}

}  // namespace

HeadVerdict JudgeAsepriteHead(const std::uint8_t* head, std::size_t head_size,
                              std::uint64_t file_size) {
  // The reader's own words, so that a file refused here reads as one it refused.
  const char* reason = nullptr;
  if (head_size < kAsepriteHeadBytes) {
    reason = "file ends inside its header";
  } else if (common::Le16(head + 4) != kAsepriteMagic) {
    reason = "not an Aseprite file";
  } else if (common::Le32(head) > file_size) {
    reason = "file is shorter than its header says";
  } else if (common::Le32(head) < file_size) {
    reason = "file is longer than its header says";
  }
  if (reason == nullptr) return HeadVerdict::kReadOn;
  Refuse(reason);
  return HeadVerdict::kRefused;
}

bool ReadAsepritePicture(const std::uint8_t* bytes, std::size_t size, const char* name,
                         const PictureRequest& request, DecodedPicture* picture) {
  if (!HeaderFramesFit(bytes, size, request.first_frame_only)) return false;
  aseprite::AsepriteDocument document;
  if (!aseprite::ReadAsepriteBytes(bytes, size, &document)) return false;
  aseprite::AsepriteLayerSet layers;
  if (!ChooseLayers(document, request, &layers)) return false;
  const std::uint32_t frames =
      request.first_frame_only ? 1 : static_cast<std::uint32_t>(document.frames.size());
  const bool exact = aseprite::AsepriteComposesExactly(document, layers);
  FrameGrid grid;
  if (!PlanImage(document.width, document.height, frames, exact, &grid)) return false;
  Image* image = exact ? ComposeIndexed(document, layers, grid, frames)
                       : ComposeRgba(document, layers, grid, frames);
  if (image == nullptr) return false;
  image->name = common::lstrdup(name);
  picture->image.reset(image);
  if (image->name == nullptr) return false;
  picture->frame_count = static_cast<std::int32_t>(frames);
  picture->columns = static_cast<std::int32_t>(grid.columns);
  picture->durations.clear();
  picture->tags.clear();
  if (request.first_frame_only) return true;
  for (const aseprite::AsepriteFrame& frame : document.frames) {
    picture->durations.push_back(static_cast<std::int32_t>(frame.duration_ms));
  }
  for (const aseprite::AsepriteTag& tag : document.tags) {
    picture->tags.push_back(
        {tag.name, tag.from, tag.to, static_cast<std::int32_t>(tag.direction), tag.repeat});
  }
  return true;
}

}  // namespace tamblin::picture
