#include "overlay/onion_skin.h"

#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "overlay/nearest_colour.h"
#include "overlay/onion_blend.h"
#include "picture/pic_struct.h"
#include "sprite/blit_object.h"
#include "sprite/surface_clip.h"

namespace tamblin::overlay {

namespace {

constexpr std::uint16_t kUnknown = 0xFFFF;

// The colour each blend of two indices was matched to, for every tint and opacity drawn with
// the colour table `colours`. A blend depends only on the two indices, and the table stays the
// same for a whole playback, so each pair is matched once per playback rather than once per
// step: a search of 256 entries for every pixel would cost more than the rest of the step. Kept
// per thread, so that two playbacks on two threads never share one.
struct MatchMemo {
  struct Layer {
    std::uint32_t tint;
    std::int32_t opacity;
    std::vector<std::uint16_t> matched;  // [below << 8 | frame index]
  };
  common::RgbQuad colours[256] = {};
  std::vector<Layer> layers;

  // The pairs matched so far for `tint` and `opacity` over `table`.
  std::vector<std::uint16_t>& For(const common::RgbQuad* table, std::uint32_t tint,
                                  std::int32_t opacity) {
    if (std::memcmp(colours, table, sizeof colours) != 0) {
      std::memcpy(colours, table, sizeof colours);
      layers.clear();
    }
    for (Layer& layer : layers) {
      if (layer.tint == tint && layer.opacity == opacity) return layer.matched;
    }
    layers.push_back({tint, opacity, std::vector<std::uint16_t>(65536, kUnknown)});
    return layers.back().matched;
  }
};

thread_local MatchMemo memo;

// The memory row of play-area row `y` on a surface `height` rows high in `orientation`.
std::int32_t MemoryRow(std::int32_t y, std::int32_t height, std::int32_t orientation) {
  return orientation > 0 ? height - 1 - y : y;
}

// The onion skin on a true-colour draw buffer. Each frame is drawn alone twice, over black and
// over white: where both agree the frame is opaque, where they are black and white it is
// transparent, and between them the difference is the pixel's alpha, with which the colour is
// recovered and the layer's opacity scaled.
void DrawOnionSkin32(const OnionSkin& onion, const sprite::Surface& draw,
                     const picture::PicStruct* pic, std::int32_t x, std::int32_t y,
                     const sprite::SurfaceClip& clip) {
  const std::size_t size = static_cast<std::size_t>(clip.w) * static_cast<std::size_t>(clip.h);
  const std::unique_ptr<std::uint32_t[]> black(new (std::nothrow) std::uint32_t[size]);
  const std::unique_ptr<std::uint32_t[]> white(new (std::nothrow) std::uint32_t[size]);
  if (!black || !white) return;
  const auto scratch = [&](std::uint32_t* words) {
    return sprite::DrawSurfaces{{reinterpret_cast<std::uint8_t*>(words), clip.w, clip.h, clip.w * 4,
                                 sprite::PixelFormat::kRgb32, draw.orientation},
                                {}};
  };
  const std::int32_t count = onion.count < kMaxOnionLayers ? onion.count : kMaxOnionLayers;
  for (std::int32_t i = 0; i < count; ++i) {
    const OnionLayer& layer = onion.layers[i];
    if (layer.opacity <= 0) continue;
    for (std::size_t k = 0; k < size; ++k) {
      black[k] = 0;
      white[k] = 0x00FFFFFFu;
    }
    sprite::BlitObject(scratch(black.get()), pic, layer.frame, x - clip.x, y - clip.y);
    sprite::BlitObject(scratch(white.get()), pic, layer.frame, x - clip.x, y - clip.y);
    for (std::int32_t row = 0; row < clip.h; ++row) {
      const std::size_t from = static_cast<std::size_t>(MemoryRow(row, clip.h, draw.orientation)) *
                               static_cast<std::size_t>(clip.w);
      // Surface rows are whole 32-bit words in a block of them.
      auto* to = reinterpret_cast<std::uint32_t*>(
          draw.pixels +
          static_cast<std::ptrdiff_t>(MemoryRow(clip.y + row, draw.height, draw.orientation)) *
              draw.bytes_per_row +
          static_cast<std::ptrdiff_t>(clip.x) * 4);
      for (std::int32_t column = 0; column < clip.w; ++column) {
        const std::uint32_t over_black = black[from + static_cast<std::size_t>(column)];
        const std::uint32_t over_white = white[from + static_cast<std::size_t>(column)];
        if (over_black == over_white) {
          to[column] = OnionBlend(to[column], over_black, layer.tint, layer.opacity);
          continue;
        }
        const std::int32_t alpha = 255 - static_cast<std::int32_t>(((over_white >> 8) & 0xFFu) -
                                                                   ((over_black >> 8) & 0xFFu));
        if (alpha <= 0) continue;
        std::uint32_t colour = 0;
        for (int shift : {16, 8, 0}) {
          const std::uint32_t c =
              ((over_black >> shift) & 0xFFu) * 255u / static_cast<std::uint32_t>(alpha);
          colour |= (c > 255u ? 255u : c) << shift;
        }
        to[column] = OnionBlend(to[column], colour, layer.tint, layer.opacity * alpha / 255);
      }
    }
  }
}

}  // namespace

void DrawOnionSkin(const OnionSkin& onion, const sprite::DrawSurfaces& surfaces,
                   const common::RgbQuad* colours, const picture::PicStruct* pic, std::int32_t x,
                   std::int32_t y) {
  const sprite::Surface& draw = surfaces.draw;
  if (onion.count <= 0 || pic == nullptr || draw.pixels == nullptr) return;
  const sprite::SurfaceClip clip =
      sprite::ClipToSurface(x, y, pic->width, pic->height, draw.width, draw.height);
  if (!clip.visible) return;
  if (draw.format == sprite::PixelFormat::kRgb32) {
    DrawOnionSkin32(onion, draw, pic, x, y, clip);
    return;
  }
  if (colours == nullptr || draw.format != sprite::PixelFormat::kIndexed8) return;

  // Each frame is first drawn alone onto a surface of the visible part, by the drawer that
  // owns its stored form, so that plain and packed frames are read alike; index 0 is left where
  // the frame is transparent. The surface keeps the draw buffer's row order, which the frames
  // are stored in.
  const std::size_t size = static_cast<std::size_t>(clip.w) * static_cast<std::size_t>(clip.h);
  const std::unique_ptr<std::uint8_t[]> alone(new (std::nothrow) std::uint8_t[size]);
  if (!alone) return;
  const sprite::DrawSurfaces scratch{
      sprite::IndexedSurface(alone.get(), clip.w, clip.h, draw.orientation), {}};

  const std::int32_t count = onion.count < kMaxOnionLayers ? onion.count : kMaxOnionLayers;
  for (std::int32_t i = 0; i < count; ++i) {
    const OnionLayer& layer = onion.layers[i];
    if (layer.opacity <= 0) continue;
    std::memset(alone.get(), 0, size);
    sprite::BlitObject(scratch, pic, layer.frame, x - clip.x, y - clip.y);
    std::vector<std::uint16_t>& matched = memo.For(colours, layer.tint, layer.opacity);
    for (std::int32_t row = 0; row < clip.h; ++row) {
      const std::uint8_t* from =
          alone.get() + static_cast<std::size_t>(MemoryRow(row, clip.h, draw.orientation)) *
                            static_cast<std::size_t>(clip.w);
      std::uint8_t* to =
          draw.pixels +
          static_cast<std::ptrdiff_t>(MemoryRow(clip.y + row, draw.height, draw.orientation)) *
              draw.bytes_per_row +
          clip.x;
      for (std::int32_t column = 0; column < clip.w; ++column) {
        const std::uint8_t index = from[column];
        if (index == 0) continue;
        std::uint16_t& result = matched[std::size_t{to[column]} << 8 | index];
        if (result == kUnknown) {
          result = NearestColour(colours,
                                 OnionBlend(EntryRgb(colours[to[column]]), EntryRgb(colours[index]),
                                            layer.tint, layer.opacity));
        }
        to[column] = static_cast<std::uint8_t>(result);
      }
    }
  }
}

}  // namespace tamblin::overlay
