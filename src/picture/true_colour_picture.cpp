#include "picture/true_colour_picture.h"

#include <cstddef>
#include <cstring>

#include "common/memory.h"
#include "common/message_box.h"
#include "common/picture_limits.h"
#include "picture/transparent_key.h"

namespace tamblin::picture {

namespace {

constexpr std::uint32_t kOpaque = 0xFF000000u;

std::uint32_t Argb(std::uint32_t alpha, std::uint32_t red, std::uint32_t green,
                   std::uint32_t blue) {
  return alpha << 24 | red << 16 | green << 8 | blue;
}

// The image's pixel `i` (rows back to back) as 0xAARRGGBB, through the colour map for a palette
// picture.
class PixelSource {
 public:
  explicit PixelSource(const Image& image) : image_(image) {
    if (image.kind != ImageKind::Indexed) return;
    const Colormap& map = image.colormap;
    for (std::uint32_t k = 0; k < 256; ++k) {
      // Indices past the map's entries show black, as the 8-bit colour table has them.
      const bool known = k < map.count && k < map.capacity;
      const std::uint32_t alpha = image.alpha != nullptr && k < map.capacity ? image.alpha[k] : 255;
      palette_[k] = known ? Argb(alpha, map.red[k] >> 8, map.green[k] >> 8, map.blue[k] >> 8)
                          : Argb(alpha, 0, 0, 0);
    }
  }
  std::uint32_t operator()(std::size_t i) const {
    const std::uint8_t* data = image_.data;
    switch (image_.kind) {
      case ImageKind::Indexed:
        return palette_[data[i]];
      case ImageKind::TrueColor:
        return Argb(255, data[3 * i + 2], data[3 * i + 1], data[3 * i]);
      default:
        return Argb(data[4 * i + 3], data[4 * i], data[4 * i + 1], data[4 * i + 2]);
    }
  }
  // What keys a pixel to the bottom-right one: its index, or its colour.
  std::uint32_t KeyOf(std::size_t i) const {
    return image_.kind == ImageKind::Indexed ? image_.data[i] : (*this)(i) & ~kOpaque;
  }

 private:
  const Image& image_;
  std::uint32_t palette_[256] = {};
};

bool Refuse(const char* text) {
  common::ErrorBox(text);
  return false;
}

}  // namespace

PicStruct* ImageToTrueColourPic(PicList& list, Image* image, bool frame_sheet) {
  if (image == nullptr) return nullptr;
  struct Consumed {
    Image* image;
    ~Consumed() { ImageFree(image); }
  } consumed{image};
  const bool kind_known = (image->kind == ImageKind::Indexed && image->depth == 8) ||
                          (image->kind == ImageKind::TrueColor && image->depth == 24) ||
                          image->kind == ImageKind::TrueColorAlpha;
  if (!kind_known) {
    Refuse("Only depths 8 and 24 are supported yet.");
    return nullptr;
  }
  if (image->data == nullptr || image->width == 0 || image->height == 0) return nullptr;
  const std::uint64_t width = image->width;
  const std::uint64_t height = image->height;
  const std::uint64_t stride = (width + 3) / 4 * 4;
  // Four bytes a pixel: a picture that fits the limits at 8 bits may not fit them here.
  if (!common::CheckPictureSize(width, height, stride * height * 4)) return nullptr;

  const PixelSource source(*image);
  const std::size_t count = static_cast<std::size_t>(width * height);
  // The file's own transparency, when it marks any pixel transparent, is the sheet's; otherwise
  // the sheet's key colour is.
  bool keyed = false;
  std::uint32_t key = 0;
  if (frame_sheet) {
    bool marked = false;
    if (image->kind == ImageKind::TrueColorAlpha) {
      for (std::size_t i = 0; i < count && !marked; ++i) {
        marked = image->data[4 * i + 3] < kOpaqueAlpha;
      }
    } else if (image->kind == ImageKind::Indexed && image->alpha != nullptr) {
      for (std::size_t i = 0; i < count && !marked; ++i) marked = (source(i) >> 24) < kOpaqueAlpha;
    }
    keyed = !marked;
    key = source.KeyOf(count - 1);
  }

  // A PNG's RGBA block is rounded up to 4 pixels a row already and takes the words in place;
  // every other image needs a block of its own.
  const bool in_place = image->kind == ImageKind::TrueColorAlpha;
  std::uint8_t* pixels = in_place ? image->data
                                  : static_cast<std::uint8_t*>(common::lmalloc(
                                        static_cast<std::size_t>(stride * height * 4)));
  if (pixels == nullptr) return nullptr;
  // Each pixel goes to its place in rows `stride` pixels apart, at or after the offset it is
  // read from (4 bytes out for at most 4 in): walked from the last pixel back, no pixel is
  // overwritten before it has been read, also in place. The columns past the width are no part
  // of the picture: transparent black.
  const std::size_t w = static_cast<std::size_t>(width);
  const std::size_t padded = static_cast<std::size_t>(stride);
  for (std::size_t y = static_cast<std::size_t>(height); y-- > 0;) {
    std::memset(pixels + (y * padded + w) * 4, 0, (padded - w) * 4);
    for (std::size_t x = w; x-- > 0;) {
      const std::size_t i = y * w + x;
      std::uint32_t argb = source(i);
      if (keyed && source.KeyOf(i) == key) argb &= ~kOpaque;
      std::memcpy(pixels + (y * padded + x) * 4, &argb, 4);
    }
  }
  if (in_place) image->data = nullptr;

  PicStruct* pic = PicCreate(list, image->name != nullptr ? image->name : "");
  FrameNode* frame = pic != nullptr ? PicAddFrame(pic) : nullptr;
  if (frame == nullptr) {
    common::lfree(pixels);
    if (pic != nullptr) PicFree(pic);
    return nullptr;
  }
  frame->data = pixels;
  pic->width = static_cast<std::int32_t>(width);
  pic->height = static_cast<std::int32_t>(height);
  pic->stride = static_cast<std::int32_t>(stride);
  pic->bytes_per_pixel = 4;
  pic->depth = 32;
  pic->index0_transparent = frame_sheet ? 1 : 0;
  pic->bitmap_info = static_cast<common::BitmapInfo*>(common::lcalloc(sizeof(common::BitmapInfo)));
  if (pic->bitmap_info == nullptr) {
    PicFree(pic);
    return nullptr;
  }
  common::BitmapInfoHeader& header = pic->bitmap_info->header;
  header.size = 40;
  header.width = pic->stride;
  header.height = pic->height;
  header.planes = 1;
  header.bit_count = 32;
  return pic;
}

}  // namespace tamblin::picture
