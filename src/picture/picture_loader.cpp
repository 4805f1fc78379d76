#include "picture/picture_loader.h"

#include <cstring>
#include <vector>

#include "common/memory.h"
#include "common/message_box.h"
#include "picture/bmp_reader.h"
#include "picture/pcx_reader.h"
#include "picture/png_reader.h"
#include "picture/transparent_key.h"
#include "sprite/halftone.h"

namespace tamblin::picture {

namespace {

// Frees the image record, its name and its colour map, but not the pixel block, which by then
// belongs to a frame.
void FreeImageShell(Image* image) {
  image->data = nullptr;
  ImageFree(image);
}

}  // namespace

PictureFormat PictureFormatOf(const char* path) {
  const std::size_t length = std::strlen(path);
  if (length < 3) return PictureFormat::Unknown;
  const char* extension = path + length - 3;
  if (std::strcmp(extension, "PCX") == 0 || std::strcmp(extension, "pcx") == 0) {
    return PictureFormat::Pcx;
  }
  if (std::strcmp(extension, "BMP") == 0 || std::strcmp(extension, "bmp") == 0) {
    return PictureFormat::Bmp;
  }
  if (std::strcmp(extension, "PNG") == 0 || std::strcmp(extension, "png") == 0) {
    return PictureFormat::Png;
  }
  return PictureFormat::Unknown;
}

Image* ReadPicture(const char* path) {
  switch (PictureFormatOf(path)) {
    case PictureFormat::Pcx:
      return ReadPCX(path, "PCX-Image");
    case PictureFormat::Bmp:
      return ReadBMP(path, "BMP-Image");
    case PictureFormat::Png:
      return ReadPNG(path, "PNG-Image");
    case PictureFormat::Unknown:
      break;
  }
  return nullptr;
}

PicStruct* LoadPicture(const char* path) {
  if (PictureFormatOf(path) == PictureFormat::Unknown) return nullptr;
  Image* image = ReadPicture(path);
  if (image == nullptr) {
    common::ErrorBox(path);
    return nullptr;
  }
  return ImageToPic8(image);
}

PicStruct* ImageToPic8(Image* image) {
  std::vector<std::uint8_t> transparent;
  image = KeyTransparentPixels(image, &transparent);
  PicStruct* pic = ImageToPic(image);
  if (pic == nullptr) return nullptr;
  if (pic->bytes_per_pixel == 3) {
    if (!sprite::HalftoneFrame(pic, pic->first_frame)) {
      PicFree(pic);
      return nullptr;
    }
    pic->bytes_per_pixel = 1;
    if (!transparent.empty()) {
      pic->key_index = KeyHalftonedPixels(pic->first_frame->data, pic->width, pic->height,
                                          pic->stride, transparent);
    }
  }
  return pic;
}

PicStruct* ImageToPic(Image* image) {
  if (image == nullptr) return nullptr;
  PicStruct* pic = PicCreate(image->name != nullptr ? image->name : "");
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
      colours[i].blue = sprite::halftone_rgb[i].blue;
      colours[i].green = sprite::halftone_rgb[i].green;
      colours[i].red = sprite::halftone_rgb[i].red;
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

}  // namespace tamblin::picture
