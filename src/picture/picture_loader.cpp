#include "picture/picture_loader.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "common/memory.h"
#include "common/message_box.h"
#include "picture/frame_grid.h"
#include "picture/halftone.h"
#include "picture/picture_formats.h"
#include "picture/transparent_key.h"
#include "picture/true_colour_picture.h"

namespace tamblin::picture {

namespace {

// Frees the image record, its name and its colour map, but not the pixel block, which by then
// belongs to a frame.
void FreeImageShell(Image* image) {
  image->data = nullptr;
  ImageFree(image);
}

// A non-positive size in the record means there are no rows to move.
std::size_t Extent(std::int32_t value) { return value > 0 ? static_cast<std::size_t>(value) : 0; }

// The halftone reduction of a 24-bit frame sheet that keeps its key colour whole: every pixel of
// the bottom-right pixel's colour becomes 0, and a drawn pixel that would match 0 takes the
// near-black instead.
bool ReduceFrameSheet(PicStruct* pic) {
  FrameNode* node = pic->first_frame;
  const std::size_t stride = static_cast<std::size_t>(pic->stride);
  const std::size_t height = static_cast<std::size_t>(pic->height);
  auto* indexed = static_cast<std::uint8_t*>(common::lmalloc(stride * height));
  if (indexed == nullptr) {
    common::ErrorBox("Could not create halftone-bitmap");
    return false;
  }
  const std::uint8_t* rgb = node->data;
  HalftoneFrom24(pic, rgb, indexed);
  const std::uint8_t* key =
      rgb + ((height - 1) * stride + static_cast<std::size_t>(pic->width) - 1) * 3;
  for (std::size_t i = 0; i < stride * height; ++i) {
    const std::uint8_t* pixel = rgb + i * 3;
    if (pixel[0] == key[0] && pixel[1] == key[1] && pixel[2] == key[2]) {
      indexed[i] = 0;
    } else if (indexed[i] == 0) {
      indexed[i] = kHalftoneNearBlack;
    }
  }
  common::lfree(node->data);
  node->data = indexed;
  pic->index0_transparent = 1;
  return true;
}

// A reader's image as an 8-bit picture: transparency keyed to one index, the conversion, and
// for 24 bits the halftone reduction. There a picture with transparent pixels keys them to 0;
// otherwise a frame sheet keeps its bottom-right colour whole, and anything else is matched as
// it comes.
PicStruct* Convert(PicList& list, Image* image, bool frame_sheet, bool own_frames = false) {
  std::vector<std::uint8_t> transparent;
  image = KeyTransparentPixels(image, &transparent);
  // A file of frames of its own has no key colour on the sheet: when nothing is transparent,
  // nothing is, and the bottom-right pixel is a pixel like any other.
  if (own_frames && image != nullptr && transparent.empty() &&
      image->kind == ImageKind::TrueColor) {
    transparent.assign(std::size_t{image->width} * image->height, 0);
  }
  PicStruct* pic = ImageToPic(list, image);
  if (pic == nullptr || pic->bytes_per_pixel != 3) return pic;
  bool reduced;
  if (!transparent.empty()) {
    reduced = HalftoneFrame(pic, pic->first_frame) != 0;
    if (reduced) {
      pic->key_index = KeyHalftonedPixels(pic->first_frame->data, pic->width, pic->height,
                                          pic->stride, transparent);
    }
  } else if (frame_sheet) {
    // A picture of at least one pixel, as every reader delivers.
    reduced = pic->width > 0 && pic->height > 0 && ReduceFrameSheet(pic);
  } else {
    reduced = HalftoneFrame(pic, pic->first_frame) != 0;
  }
  if (!reduced) {
    PicFree(pic);
    return nullptr;
  }
  pic->bytes_per_pixel = 1;
  return pic;
}

// The frames a reader laid out in its one image become frames of their own, each with its
// duration, and the file's tags go onto the picture. The image was converted as one picture,
// so every frame has the picture's colours and key. Frames stacked in one column are parts of
// the block, and the first keeps it; frames side by side each get a block of their own rows.
bool SplitFrames(PicStruct* pic, const DecodedPicture& decoded) {
  const std::int32_t count = decoded.frame_count;
  FrameGrid grid;
  if (count < 1 || decoded.columns < 1 || pic->width <= 0 || pic->height <= 0 ||
      pic->stride < pic->width ||
      !FrameGridIn(static_cast<std::uint32_t>(pic->width), static_cast<std::uint32_t>(pic->height),
                   static_cast<std::uint32_t>(count), static_cast<std::uint32_t>(decoded.columns),
                   &grid) ||
      (!decoded.durations.empty() && decoded.durations.size() != static_cast<std::size_t>(count))) {
    return false;
  }
  for (const DecodedTag& tag : decoded.tags) {
    if (tag.from < 0 || tag.from > tag.to || tag.to >= count) return false;
  }
  const std::size_t pixel_bytes = Extent(pic->bytes_per_pixel);
  const std::size_t source_row = Extent(pic->stride) * pixel_bytes;
  const std::size_t row_bytes = std::size_t{grid.width} * pixel_bytes;
  const std::int32_t width = static_cast<std::int32_t>(grid.width);
  const std::int32_t stride = width % 4 == 0 ? width : width + 4 - width % 4;
  const std::size_t frame_row = Extent(stride) * pixel_bytes;
  const std::uint8_t* source = pic->first_frame->data;
  // The rows of cell `f` into a block of their own; null when memory ran out.
  const auto cut = [&](std::uint32_t f) {
    auto* block = static_cast<std::uint8_t*>(common::lcalloc(frame_row * grid.height));
    if (block == nullptr) return block;
    const std::uint8_t* cell = source + std::size_t{f / grid.columns} * grid.height * source_row +
                               std::size_t{f % grid.columns} * row_bytes;
    for (std::size_t y = 0; y < grid.height; ++y) {
      std::memcpy(block + y * frame_row, cell + y * source_row, row_bytes);
    }
    return block;
  };
  for (std::uint32_t i = 1; i < static_cast<std::uint32_t>(count); ++i) {
    FrameNode* node = PicAddFrame(pic);
    if (node == nullptr) return false;
    node->data = cut(i);
    if (node->data == nullptr) return false;
  }
  if (grid.columns > 1) {
    std::uint8_t* first = cut(0);
    if (first == nullptr) return false;
    common::lfree(pic->first_frame->data);
    pic->first_frame->data = first;
  }
  pic->width = width;
  pic->stride = stride;
  pic->height = static_cast<std::int32_t>(grid.height);
  pic->bitmap_info->header.width = stride;
  pic->bitmap_info->header.height = pic->height;
  if (!decoded.durations.empty()) {
    std::size_t i = 0;
    for (FrameNode* node = pic->first_frame; node != nullptr; node = node->next) {
      node->duration = decoded.durations[i++];
    }
  }
  return AttachTags(pic, decoded.tags);
}

// An 8-bit stack with no transparent pixel keys an index that no pixel has, if there is one.
void KeyUnusedIndex(PicStruct* pic) {
  if (pic->key_index >= 0 || pic->bytes_per_pixel != 1) return;
  bool used[256] = {};
  const std::uint8_t* data = pic->first_frame->data;
  for (std::size_t y = 0; y < Extent(pic->height); ++y) {
    const std::uint8_t* row = data + y * Extent(pic->stride);
    for (std::size_t x = 0; x < Extent(pic->width); ++x) used[row[x]] = true;
  }
  for (int i = 0; i < 256; ++i) {
    if (!used[i]) {
      pic->key_index = i;
      return;
    }
  }
}

}  // namespace

PicStruct* LoadPictureIn(std::span<const PictureFormat> formats, PicList& list, const char* path,
                         bool frame_sheet, const PictureRequest& request, FrameStack* stack) {
  const PictureFormat* format = FindFormat(formats, path);
  if (format == nullptr) {
    common::ErrorBox(std::string("Unknown picture type: ") + path + " (the name must end in " +
                     EndingSpellings(formats) + ")");
    return nullptr;
  }
  DecodedPicture decoded;
  if (!ReadPictureAs(*format, path, &decoded, request)) {
    common::ErrorBox(path);
    return nullptr;
  }
  const bool still = decoded.frame_count == 1 && decoded.durations.empty() && decoded.tags.empty();
  const bool own_frames = !still && stack != nullptr;
  // In true colour a file of frames of its own keeps the transparency its file gives, and no
  // key colour is taken from its bottom-right pixel.
  PicStruct* pic =
      request.true_colour
          ? ImageToTrueColourPic(list, decoded.image.release(), frame_sheet && !own_frames)
          : Convert(list, decoded.image.release(), frame_sheet, own_frames);
  if (pic == nullptr) return nullptr;
  if (stack != nullptr) {
    if (!still && !request.true_colour) KeyUnusedIndex(pic);
    stack->frame_count = decoded.frame_count;
    stack->columns = decoded.columns;
    stack->durations = std::move(decoded.durations);
    stack->tags = std::move(decoded.tags);
    return pic;
  }
  if (!still && !SplitFrames(pic, decoded)) {
    PicFree(pic);
    common::ErrorBox(path);
    return nullptr;
  }
  return pic;
}

bool AttachTags(PicStruct* pic, std::span<const DecodedTag> tags) {
  if (tags.empty()) return true;
  pic->tags = static_cast<FrameTag*>(common::lcalloc(sizeof(FrameTag) * tags.size()));
  if (pic->tags == nullptr) return false;
  for (const DecodedTag& tag : tags) {
    char* name = common::lstrdup(tag.name.c_str());
    if (name == nullptr) return false;
    pic->tags[pic->tag_count++] = {name, tag.from, tag.to, tag.direction, tag.repeat};
  }
  return true;
}

PicStruct* LoadPicture(const char* path) { return LoadPicture(ProgramPicList(), path); }

PicStruct* LoadPicture(PicList& list, const char* path) {
  PictureRequest first_frame;
  first_frame.first_frame_only = true;
  return LoadPictureIn(PictureFormats(), list, path, false, first_frame);
}

PicStruct* LoadFrameSheet(const char* path) { return LoadFrameSheet(ProgramPicList(), path); }

PicStruct* LoadFrameSheet(PicList& list, const char* path) {
  return LoadPictureIn(PictureFormats(), list, path, true);
}

PicStruct* LoadTrueColourPicture(PicList& list, const char* path) {
  PictureRequest request;
  request.first_frame_only = true;
  request.true_colour = true;
  return LoadPictureIn(PictureFormats(), list, path, false, request);
}

PicStruct* LoadTrueColourFrameSheet(PicList& list, const char* path) {
  PictureRequest request;
  request.true_colour = true;
  return LoadPictureIn(PictureFormats(), list, path, true, request);
}

PicStruct* LoadFrameSheet(PicList& list, const char* path, const PictureRequest& request,
                          FrameStack* stack) {
  return LoadPictureIn(PictureFormats(), list, path, true, request, stack);
}

PicStruct* ImageToPic8(Image* image) { return Convert(ProgramPicList(), image, false); }

PicStruct* ImageToPic(Image* image) { return ImageToPic(ProgramPicList(), image); }

PicStruct* ImageToPic(PicList& list, Image* image) {
  if (image == nullptr) return nullptr;
  PicStruct* pic = PicCreate(list, image->name != nullptr ? image->name : "");
  if (pic == nullptr) {
    ImageFree(image);
    return nullptr;
  }
  FrameNode* frame = PicAddFrame(pic);
  if (frame == nullptr) {
    PicFree(pic);
    ImageFree(image);
    return nullptr;
  }
  pic->width = static_cast<std::int32_t>(image->width);
  pic->height = static_cast<std::int32_t>(image->height);
  const bool true_colour = image->kind == ImageKind::TrueColor;
  if (!true_colour) pic->color_count = image->colormap.count;
  pic->key_index = image->key_index;
  frame->data = image->data;
  pic->depth = static_cast<std::int32_t>(image->depth);
  if (image->depth == 8) {
    pic->bytes_per_pixel = 1;
  } else if (image->depth == 24) {
    pic->bytes_per_pixel = 3;
  } else {
    common::ErrorBox("Only depths 8 and 24 are supported yet.");
    PicFree(pic);
    FreeImageShell(image);
    return nullptr;
  }
  pic->bitmap_info = static_cast<common::BitmapInfo*>(common::lcalloc(sizeof(common::BitmapInfo)));
  if (pic->bitmap_info == nullptr) {
    PicFree(pic);
    FreeImageShell(image);
    return nullptr;
  }
  common::RgbQuad* colours = pic->bitmap_info->colours;
  if (!true_colour) {
    const Colormap& map = image->colormap;
    // The table has 256 entries; an 8-bit map never holds more.
    const std::uint32_t count = map.count < 256 ? map.count : 256;
    for (std::uint32_t i = 0; i < count; ++i) {
      colours[i].blue = static_cast<std::uint8_t>(map.blue[i] >> 8);
      colours[i].green = static_cast<std::uint8_t>(map.green[i] >> 8);
      colours[i].red = static_cast<std::uint8_t>(map.red[i] >> 8);
    }
    ColormapFree(&image->colormap);
  } else {
    for (int i = 0; i < 256; ++i) {
      colours[i].blue = halftone_rgb[i].blue;
      colours[i].green = halftone_rgb[i].green;
      colours[i].red = halftone_rgb[i].red;
    }
  }
  pic->stride = pic->width % 4 == 0 ? pic->width : pic->width + 4 - pic->width % 4;
  common::BitmapInfoHeader& header = pic->bitmap_info->header;
  header.size = 40;
  header.width = pic->stride;
  header.height = pic->height;
  header.planes = 1;
  header.bit_count = 8;
  header.compression = 0;
  header.image_size = 0;
  header.colours_used = pic->bytes_per_pixel == 1 ? pic->color_count : 256;
  header.colours_important = 0;
  FreeImageShell(image);
  PicWidenRows(pic, frame->data, pic->bytes_per_pixel);
  return pic;
}

void PicWidenRows(const PicStruct* pic, std::uint8_t* data, std::int32_t bytes_per_pixel) {
  if (data == nullptr || pic == nullptr || pic->stride == pic->width) return;
  const std::size_t b = static_cast<std::size_t>(bytes_per_pixel);
  const std::size_t row = static_cast<std::size_t>(pic->width) * b;
  const std::size_t stride = static_cast<std::size_t>(pic->stride) * b;
  // Last row first: every target lies at or above its source, so nothing is overwritten before
  // it has moved. The fill bytes after each row keep what they held.
  for (std::size_t y = static_cast<std::size_t>(pic->height); y-- > 0;) {
    std::memmove(data + y * stride, data + y * row, row);
  }
}

void FlipPictureRows(PicStruct* pic) {
  if (pic == nullptr || pic->first_frame == nullptr || pic->first_frame->data == nullptr) return;
  const std::size_t row_bytes = Extent(pic->stride) * Extent(pic->bytes_per_pixel);
  const std::size_t height = Extent(pic->height);
  std::uint8_t* data = pic->first_frame->data;
  for (std::size_t i = 0; i < height / 2; ++i) {
    std::uint8_t* top = data + i * row_bytes;
    std::swap_ranges(top, top + row_bytes, data + (height - 1 - i) * row_bytes);
  }
}

}  // namespace tamblin::picture
