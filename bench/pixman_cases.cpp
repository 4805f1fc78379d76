// The true-colour blend through pixman, the compositing library under cairo and the X server:
// PIXMAN_OP_OVER of the sprite as premultiplied a8r8g8b8 onto an x8r8g8b8 surface.

#include <pixman.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "page_buffer.h"
#include "true_colour_cases.h"
#include "true_colour_workload.h"

namespace tamblin::bench {

namespace {

struct ImageDeleter {
  void operator()(pixman_image_t* image) const { pixman_image_unref(image); }
};
using ImagePtr = std::unique_ptr<pixman_image_t, ImageDeleter>;

// The sprite premultiplied, as pixman takes it, on page-aligned storage.
PageBuffer<std::uint32_t> PremultipliedSprite() {
  const std::vector<std::uint32_t>& sprite = TheTrueColourWorkload().sprite;
  PageBuffer<std::uint32_t> out(sprite.size());
  for (std::size_t i = 0; i < sprite.size(); ++i) {
    const std::uint32_t a = sprite[i] >> 24;
    std::uint32_t word = a << 24;
    for (int shift : {16, 8, 0}) {
      word |= (((sprite[i] >> shift) & 0xFFu) * a + 127) / 255 << shift;
    }
    out.data()[i] = word;
  }
  return out;
}

// Whether pixman's result is ours within the rounding that premultiplying costs.
bool CloseToOurs(const PageBuffer<std::uint32_t>& theirs, const Position& at) {
  const std::vector<std::uint32_t> ours = OurTrueColourBlit(SpriteForm::Plain, at);
  for (std::size_t i = 0; i < ours.size(); ++i) {
    for (int shift : {16, 8, 0}) {
      const int a = static_cast<int>((ours[i] >> shift) & 0xFFu);
      const int b = static_cast<int>((theirs.data()[i] >> shift) & 0xFFu);
      if (std::abs(a - b) > 2) return false;
    }
  }
  return true;
}

void BM_PixmanOver(benchmark::State& state, Position at) {
  PageBuffer<std::uint32_t> sprite = PremultipliedSprite();
  PageBuffer<std::uint32_t> target(TheTrueColourWorkload().background);
  const ImagePtr source(pixman_image_create_bits(PIXMAN_a8r8g8b8, kSpriteWidth, kSpriteHeight,
                                                 sprite.data(), kSpriteWidth * 4));
  const ImagePtr dest(pixman_image_create_bits(PIXMAN_x8r8g8b8, kSurfaceWidth, kSurfaceHeight,
                                               target.data(), kSurfaceWidth * 4));
  if (source == nullptr || dest == nullptr) {
    state.SkipWithError("pixman made no images");
    return;
  }
  pixman_image_composite32(PIXMAN_OP_OVER, source.get(), nullptr, dest.get(), 0, 0, 0, 0, at.x,
                           at.y, kSpriteWidth, kSpriteHeight);
  // x8r8g8b8 leaves the top byte as it likes; the colours are what count.
  for (std::size_t i = 0; i < target.size(); ++i) target.data()[i] &= 0x00FFFFFFu;
  if (!CloseToOurs(target, at)) {
    state.SkipWithError("pixman's blend differs from ours by more than its rounding");
    return;
  }
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_OVER, source.get(), nullptr, dest.get(), 0, 0, 0, 0, at.x,
                             at.y, kSpriteWidth, kSpriteHeight);
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
}

}  // namespace

void RegisterPixmanCases() {
  for (const Position& at : kPositions) {
    benchmark::RegisterBenchmark((std::string("Pixman/over/") + at.name).c_str(), BM_PixmanOver,
                                 at);
  }
}

}  // namespace tamblin::bench
