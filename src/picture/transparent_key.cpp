#include "picture/transparent_key.h"

#include <cstddef>
#include <cstring>
#include <memory>

#include "common/memory.h"
#include "picture/halftone.h"

namespace tamblin::picture {

namespace {

constexpr std::uint32_t kMaxColours = 256;

std::size_t Pixels(const Image* image) { return std::size_t{image->width} * image->height; }

void SetShownColour(Colormap* map, std::uint32_t index) {
  map->red[index] = static_cast<std::uint16_t>(kTransparentShownRed << 8);
  map->green[index] = static_cast<std::uint16_t>(kTransparentShownGreen << 8);
  map->blue[index] = static_cast<std::uint16_t>(kTransparentShownBlue << 8);
}

Image* KeyIndexed(Image* image) {
  const std::uint8_t* alpha = image->alpha;
  std::uint8_t* pixels = image->data;
  const std::size_t count = Pixels(image);
  std::int32_t key = -1;
  for (std::size_t i = 0; i < count; ++i) {
    if (alpha[pixels[i]] >= kOpaqueAlpha) continue;
    if (key < 0) key = pixels[i];
    pixels[i] = static_cast<std::uint8_t>(key);
  }
  if (key >= 0) {
    SetShownColour(&image->colormap, static_cast<std::uint32_t>(key));
    image->key_index = key;
  }
  common::lfree(image->alpha);
  image->alpha = nullptr;
  return image;
}

// A small open-addressing table from colour to index; 1024 slots keep it a quarter full at most.
class ColourTable {
 public:
  static constexpr std::uint32_t kTransparent = 0x01000000u;  // no RGB value is this

  // The index of colour (red | green << 8 | blue << 16, or kTransparent); a new colour gets the
  // next index. -1 once a colour beyond the 256th would be needed.
  int IndexOf(std::uint32_t colour) {
    const std::uint32_t stored = colour + 1;  // 0 marks an empty slot
    std::uint32_t slot = (colour * 0x9E3779B1u) >> 22;
    while (keys_[slot] != 0) {
      if (keys_[slot] == stored) return indices_[slot];
      slot = (slot + 1) & (kSlots - 1);
    }
    if (count_ == kMaxColours) return -1;
    keys_[slot] = stored;
    indices_[slot] = static_cast<std::uint8_t>(count_);
    colours_[count_] = colour;
    return static_cast<int>(count_++);
  }
  std::uint32_t count() const { return count_; }
  std::uint32_t colour(std::uint32_t index) const { return colours_[index]; }

 private:
  static constexpr std::uint32_t kSlots = 1024;
  std::uint32_t keys_[kSlots] = {};
  std::uint8_t indices_[kSlots] = {};
  std::uint32_t colours_[kMaxColours] = {};
  std::uint32_t count_ = 0;
};

inline std::uint32_t ColourOf(const std::uint8_t* rgba) {
  if (rgba[3] < kOpaqueAlpha) return ColourTable::kTransparent;
  return std::uint32_t{rgba[0]} | (std::uint32_t{rgba[1]} << 8) | (std::uint32_t{rgba[2]} << 16);
}

// The Indexed image of a TrueColorAlpha image of few colours; null when it has more than 256
// (or after an allocation box, with *failed set).
Image* IndexedFromRgba(const Image* image, bool* failed) {
  auto table = std::make_unique<ColourTable>();
  const std::size_t count = Pixels(image);
  const std::uint8_t* rgba = image->data;
  Image* indexed = ImageNewIndexed(image->width, image->height, 8, PixelBlock::kOverwritten);
  if (indexed == nullptr) {
    *failed = true;
    return nullptr;
  }
  std::uint8_t* out = indexed->data;
  // Pixel art repeats a colour along a row; the previous pixel's answer saves a table lookup.
  std::uint32_t last_colour = ~0u;
  int last_index = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t colour = ColourOf(rgba + 4 * i);
    if (colour != last_colour) {
      last_index = table->IndexOf(colour);
      if (last_index < 0) {
        ImageFree(indexed);
        return nullptr;
      }
      last_colour = colour;
    }
    out[i] = static_cast<std::uint8_t>(last_index);
  }
  Colormap& map = indexed->colormap;
  for (std::uint32_t k = 0; k < map.capacity; ++k) map.red[k] = map.green[k] = map.blue[k] = 0;
  for (std::uint32_t k = 0; k < table->count(); ++k) {
    const std::uint32_t colour = table->colour(k);
    if (colour == ColourTable::kTransparent) {
      SetShownColour(&map, k);
      indexed->key_index = static_cast<std::int32_t>(k);
      continue;
    }
    map.red[k] = static_cast<std::uint16_t>((colour & 0xFF) << 8);
    map.green[k] = static_cast<std::uint16_t>(((colour >> 8) & 0xFF) << 8);
    map.blue[k] = static_cast<std::uint16_t>(((colour >> 16) & 0xFF) << 8);
  }
  map.count = table->count();
  return indexed;
}

// Blue, green, red in place of red, green, blue, alpha: every pixel moves to a lower or equal
// offset, so walking forward never overwrites a pixel not yet read.
void RgbaToBgrInPlace(Image* image, std::vector<std::uint8_t>* transparent) {
  const std::size_t count = Pixels(image);
  std::uint8_t* data = image->data;
  bool any = false;
  for (std::size_t i = 0; i < count && !any; ++i) any = data[4 * i + 3] < kOpaqueAlpha;
  if (any) transparent->assign(count, 0);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t r = data[4 * i];
    const std::uint8_t g = data[4 * i + 1];
    const std::uint8_t b = data[4 * i + 2];
    if (any) (*transparent)[i] = data[4 * i + 3] < kOpaqueAlpha ? 1 : 0;
    data[3 * i] = b;
    data[3 * i + 1] = g;
    data[3 * i + 2] = r;
  }
  image->kind = ImageKind::TrueColor;
  image->depth = 24;
  image->bytes_per_pixel = 3;
}

}  // namespace

Image* KeyTransparentPixels(Image* image, std::vector<std::uint8_t>* transparent) {
  transparent->clear();
  if (image == nullptr) return nullptr;
  if (image->kind == ImageKind::Indexed && image->alpha != nullptr) return KeyIndexed(image);
  if (image->kind != ImageKind::TrueColorAlpha) return image;
  bool failed = false;
  Image* indexed = IndexedFromRgba(image, &failed);
  if (failed) {
    ImageFree(image);
    return nullptr;
  }
  if (indexed != nullptr) {
    // The name goes with the pixels.
    indexed->name = image->name;
    image->name = nullptr;
    ImageFree(image);
    return indexed;
  }
  RgbaToBgrInPlace(image, transparent);
  return image;
}

std::int32_t KeyHalftonedPixels(std::uint8_t* pixels, std::int32_t width, std::int32_t height,
                                std::int32_t stride, const std::vector<std::uint8_t>& transparent) {
  const std::size_t w = static_cast<std::size_t>(width);
  for (std::size_t y = 0; y < static_cast<std::size_t>(height); ++y) {
    std::uint8_t* row = pixels + y * static_cast<std::size_t>(stride);
    const std::uint8_t* clear = transparent.data() + y * w;
    for (std::size_t x = 0; x < w; ++x) {
      if (clear[x] != 0) {
        row[x] = 0;
      } else if (row[x] == 0) {
        row[x] = kHalftoneNearBlack;
      }
    }
  }
  return 0;
}

}  // namespace tamblin::picture
