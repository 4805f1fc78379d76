#include "overlay/onion_skin.h"

#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "overlay/nearest_colour.h"
#include "overlay/onion_blend.h"
#include "picture/pic_struct.h"
#include "sprite/blit_object.h"
#include "sprite/frame_words32.h"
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

// The onion skin on a true-colour draw buffer, from each frame's own words: an opaque pixel is
// blended at the layer's opacity, a soft one at its alpha's share of it, a transparent one not
// at all. The words, not a drawing of the frame, because drawing blends the alpha away.
void DrawOnionSkin32(const OnionSkin& onion, const sprite::Surface& draw,
                     const picture::PicStruct* pic, const sprite::SurfaceClip& clip) {
  const std::int32_t count = onion.count < kMaxOnionLayers ? onion.count : kMaxOnionLayers;
  for (std::int32_t i = 0; i < count; ++i) {
    const OnionLayer& layer = onion.layers[i];
    if (layer.opacity <= 0 || layer.frame < 0) continue;
    const picture::FrameNode* node = pic->first_frame;
    for (std::int32_t step = 0; node != nullptr && step < layer.frame; ++step) node = node->next;
    const std::vector<std::uint32_t> words = sprite::FrameWords32(*pic, node);
    if (words.empty()) continue;
    for (std::int32_t row = 0; row < clip.h; ++row) {
      // The frame's rows are stored in the draw buffer's row order.
      const std::int32_t frame_row = clip.cut_top + row;
      const std::size_t from =
          static_cast<std::size_t>(MemoryRow(frame_row, pic->height, draw.orientation)) *
              static_cast<std::size_t>(pic->width) +
          static_cast<std::size_t>(clip.cut_left);
      std::uint8_t* to =
          draw.pixels +
          static_cast<std::ptrdiff_t>(MemoryRow(clip.y + row, draw.height, draw.orientation)) *
              draw.bytes_per_row +
          static_cast<std::ptrdiff_t>(clip.x) * 4;
      for (std::int32_t column = 0; column < clip.w; ++column) {
        const std::uint32_t pixel = words[from + static_cast<std::size_t>(column)];
        const std::int32_t alpha = static_cast<std::int32_t>(pixel >> 24);
        if (alpha == 0) continue;
        std::uint32_t below;
        std::memcpy(&below, to + 4 * column, sizeof below);
        const std::uint32_t blended =
            OnionBlend(below, pixel, layer.tint, layer.opacity * alpha / 255);
        std::memcpy(to + 4 * column, &blended, sizeof blended);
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
    DrawOnionSkin32(onion, draw, pic, clip);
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
