/*
 * Builds the pictures that the true-colour cases draw and computes what a correct blit of them
 * looks like. The first call of TheTrueColourWorkload makes a background and a sprite by
 * arithmetic and stores the sprite as a plain and a packed frame; later calls return the same
 * object. SurfacePair32 starts both its buffers from that background. ExpectedBlit32 blends the
 * same sprite pixel by pixel without using the drawers, so it can serve as their reference.
 */
#include "true_colour_workload.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/memory.h"
#include "sprite/frame_drawer_for.h"

namespace tamblin::bench {

namespace {

// An ellipse about (48, 64) with half-axes 46 and 62, cross-multiplied to stay in integers. Up to
// 95 % of the radius (0.95 squared is 0.9025) alpha is 255; from there it falls to 0 at the edge.
// Along y = 64, x = 91 gives 255, x = 92 gives 222, x = 93 gives 112 and x = 94 gives 0. The
// products need 64 bits.
std::uint32_t SpriteAlpha(std::int64_t x, std::int64_t y) {
  const std::int64_t d2 = (x - 48) * (x - 48) * 62 * 62 + (y - 64) * (y - 64) * 46 * 46;
  const std::int64_t r2 = std::int64_t{46} * 46 * 62 * 62;
  if (d2 > r2) return 0;
  if (d2 * 10000 <= r2 * 9025) return 255;
  return static_cast<std::uint32_t>((255 * (r2 - d2) * 10000) / (r2 * 975));
}

picture::PicStruct* MakeFrame(const std::vector<std::uint32_t>& sprite, bool pack) {
  picture::PicStruct* pic = picture::PicCreate("sprite32");
  picture::FrameNode* node = picture::PicAddFrame(pic);
  const sprite::FrameDrawer& drawer = *sprite::FrameDrawerFor(sprite::PixelFormat::kRgb32);
  const auto* rows = reinterpret_cast<const std::uint8_t*>(sprite.data());
  // The length in use, replaced by what Pack returns when packing. The allocation rounds it up to
  // whole pages, since aligned_alloc wants a multiple of the alignment: 5000 bytes take 8192.
  std::size_t bytes = sprite.size() * 4;
  std::vector<std::uint8_t> packed;
  if (pack) {
    packed.resize(drawer.PackedBound(kSpriteWidth, kSpriteHeight));
    bytes = drawer.Pack(rows, kSpriteWidth * 4, kSpriteWidth, kSpriteHeight, packed.data());
  }
  // Page-aligned like every buffer a timed case reads; never freed.
  node->data = static_cast<std::uint8_t*>(std::aligned_alloc(4096, (bytes + 4095) / 4096 * 4096));
  std::memcpy(node->data, pack ? packed.data() : rows, bytes);
  pic->width = pic->stride = kSpriteWidth;
  pic->height = kSpriteHeight;
  pic->frame_count = 1;
  pic->bytes_per_pixel = 4;
  pic->depth = 32;
  pic->packed = pack ? 1 : 0;
  return pic;
}

TrueColourWorkload Build() {
  TrueColourWorkload w;
  w.background.resize(std::size_t{kSurfaceWidth} * kSurfaceHeight);
  for (std::int32_t y = 0; y < kSurfaceHeight; ++y) {
    for (std::int32_t x = 0; x < kSurfaceWidth; ++x) {
      w.background[static_cast<std::size_t>(y) * kSurfaceWidth + x] =
          PaletteRgb(static_cast<std::uint8_t>((x * 7 + y * 13) % 256));
    }
  }
  std::int32_t opaque = 0;
  std::int32_t soft = 0;
  for (std::int32_t y = 0; y < kSpriteHeight; ++y) {
    for (std::int32_t x = 0; x < kSpriteWidth; ++x) {
      const std::uint32_t a = SpriteAlpha(x, y);
      // Clear pixels are zero words throughout; visible ones take palette entries from 1 up, never
      // entry 0.
      const std::uint32_t rgb =
          a > 0 ? PaletteRgb(static_cast<std::uint8_t>(1 + ((x ^ y) % 255))) : 0;
      w.sprite.push_back(a << 24 | rgb);
      opaque += a == 255 ? 1 : 0;
      soft += a > 0 && a < 255 ? 1 : 0;
    }
  }
  // A change to SpriteAlpha or the sprite's size shifts these counts, so the constants must change
  // with it or the program stops here.
  if (opaque != kOpaquePixels32 || soft != kSoftPixels32) {
    std::fprintf(stderr, "tamblin-bench: the true-colour sprite has %d opaque and %d soft pixels\n",
                 opaque, soft);
    std::exit(1);
  }
  w.plain = MakeFrame(w.sprite, false);
  w.packed = MakeFrame(w.sprite, true);
  return w;
}

}  // namespace

const TrueColourWorkload& TheTrueColourWorkload() {
  static const TrueColourWorkload workload = Build();
  return workload;
}

SurfacePair32::SurfacePair32()
    : draw(TheTrueColourWorkload().background), clean(TheTrueColourWorkload().background) {}

// The view points into this pair's buffers, so the pair has to outlive it.
sprite::DrawSurfaces SurfacePair32::View() {
  const auto surface = [](PageBuffer<std::uint32_t>& words) {
    return sprite::Surface{reinterpret_cast<std::uint8_t*>(words.data()),
                           kSurfaceWidth,
                           kSurfaceHeight,
                           kSurfaceWidth * 4,
                           sprite::PixelFormat::kRgb32,
                           kOrientation};
  };
  return {surface(draw), surface(clean)};
}

std::vector<std::uint32_t> ExpectedBlit32(const Position& at) {
  const TrueColourWorkload& w = TheTrueColourWorkload();
  std::vector<std::uint32_t> out = w.background;
  for (std::int32_t y = 0; y < kSpriteHeight; ++y) {
    for (std::int32_t x = 0; x < kSpriteWidth; ++x) {
      const std::int32_t sx = at.x + x;
      const std::int32_t sy = at.y + y;
      if (sx < 0 || sy < 0 || sx >= kSurfaceWidth || sy >= kSurfaceHeight) continue;
      const std::uint32_t s = w.sprite[static_cast<std::size_t>(y) * kSpriteWidth + x];
      const std::int32_t a = static_cast<std::int32_t>(s >> 24);
      std::uint32_t& b = out[static_cast<std::size_t>(sy) * kSurfaceWidth + sx];
      std::uint32_t blended = 0;
      for (int shift : {16, 8, 0}) {
        const std::int32_t sc = static_cast<std::int32_t>((s >> shift) & 0xFF);
        const std::int32_t bc = static_cast<std::int32_t>((b >> shift) & 0xFF);
        // Signed arithmetic, since sc - bc can be negative, and the division truncates toward
        // zero. With bc = 100 and a = 128, sc = 201 gives 150 and sc = 0 gives 50. Alpha 0 keeps
        // the background colour and 255 gives the sprite's exactly; the top byte ends up 0.
        blended |= static_cast<std::uint32_t>(bc + (sc - bc) * a / 255) << shift;
      }
      b = blended;
    }
  }
  return out;
}

}  // namespace tamblin::bench
