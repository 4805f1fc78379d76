#include "picture/aseprite_picture.h"

#include <cstring>
#include <string>

#include "aseprite/aseprite_compositor.h"
#include "aseprite/aseprite_document.h"
#include "aseprite/aseprite_reader.h"
#include "common/byte_reader.h"
#include "common/memory.h"
#include "common/message_box.h"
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

// The frames in palette indices, the frame's palette as the colour map; the transparent index,
// when any pixel has it, is the one entry of alpha 0.
Image* ComposeIndexed(const aseprite::AsepriteDocument& document,
                      const aseprite::AsepriteLayerSet& layers, std::uint32_t frames) {
  Image* image =
      ImageNewIndexed(document.width, document.height * frames, 8, PixelBlock::kOverwritten);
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
  const std::size_t frame_bytes = std::size_t{document.width} * document.height;
  std::int32_t key = -1;
  for (std::uint32_t f = 0; f < frames; ++f) {
    std::int32_t frame_key = -1;
    if (!aseprite::ComposeAsepriteFrameIndexed(document, f, layers, image->data + f * frame_bytes,
                                               &frame_key)) {
      ImageFree(image);
      common::ErrorBox("Aseprite: no memory to compose a frame");
      return nullptr;
    }
    if (frame_key >= 0) key = frame_key;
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
                   const aseprite::AsepriteLayerSet& layers, std::uint32_t frames) {
  Image* image =
      ImageNewTrueColorAlpha(document.width, document.height * frames, PixelBlock::kOverwritten);
  if (image == nullptr) return nullptr;
  const std::size_t frame_bytes = std::size_t{document.width} * document.height * 4;
  for (std::uint32_t f = 0; f < frames; ++f) {
    if (!aseprite::ComposeAsepriteFrame(document, f, layers, image->data + f * frame_bytes)) {
      ImageFree(image);
      common::ErrorBox("Aseprite: no memory to compose a frame");
      return nullptr;
    }
  }
  return image;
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
  aseprite::AsepriteDocument document;
  if (!aseprite::ReadAsepriteBytes(bytes, size, &document)) return false;
  aseprite::AsepriteLayerSet layers;
  if (!ChooseLayers(document, request, &layers)) return false;
  const std::uint32_t frames =
      request.first_frame_only ? 1 : static_cast<std::uint32_t>(document.frames.size());
  Image* image = aseprite::AsepriteComposesExactly(document, layers)
                     ? ComposeIndexed(document, layers, frames)
                     : ComposeRgba(document, layers, frames);
  if (image == nullptr) return false;
  image->name = common::lstrdup(name);
  picture->image.reset(image);
  if (image->name == nullptr) return false;
  picture->frame_count = static_cast<std::int32_t>(frames);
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
