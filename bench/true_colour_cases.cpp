// The true-colour workload through our own code: the 32-bit drawers, the background copy and
// presentation, each checked against a direct computation before it is timed.

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <utility>

#include "display/anim_area.h"
#include "display/area_window.h"
#include "display/orientation.h"
#include "display/presentation.h"
#include "paged_window.h"
#include "sprite/blit_object.h"
#include "true_colour_cases.h"
#include "true_colour_workload.h"

namespace tamblin::bench {

namespace {

const picture::PicStruct* Frame32(SpriteForm form) {
  return form == SpriteForm::Packed ? TheTrueColourWorkload().packed
                                    : TheTrueColourWorkload().plain;
}

// A new pair of surfaces for each call, so the result holds one blit on the clean background and
// no trace of earlier ones.
std::vector<std::uint32_t> OurBlit32(SpriteForm form, const Position& at) {
  SurfacePair32 surfaces;
  sprite::BlitObject(surfaces.View(), Frame32(form), 0, at.x, at.y);
  return surfaces.draw.ToVector();
}

void BM_BlitObject32(benchmark::State& state, SpriteForm form, Position at) {
  // The whole buffer has to match exactly, including the pixels around the sprite, so a stray
  // write outside the clipped rectangle also fails.
  if (OurBlit32(form, at) != ExpectedBlit32(at)) {
    state.SkipWithError("wrong pixels from BlitObject on a 32-bit surface");
    return;
  }
  // The timed surfaces are separate from the checked ones. The loop blends over its own earlier
  // output, which is why the check cannot be made after it.
  SurfacePair32 surfaces;
  const sprite::DrawSurfaces view = surfaces.View();
  const picture::PicStruct* pic = Frame32(form);
  for (auto _ : state) {
    sprite::BlitObject(view, pic, 0, at.x, at.y);
    benchmark::DoNotOptimize(surfaces.draw.data());
    benchmark::ClobberMemory();
  }
}

void BM_BlitBackground32(benchmark::State& state) {
  SurfacePair32 surfaces;
  const sprite::DrawSurfaces view = surfaces.View();
  // Puts the sprite in first, so that the background copy has something to undo and the comparison
  // below can tell a working copy from one that did nothing.
  sprite::BlitObject(view, TheTrueColourWorkload().packed, 0, kRectX, kRectY);
  sprite::BlitBackground(view, true, kRectX, kRectY, kSpriteWidth, kSpriteHeight);
  if (surfaces.draw.ToVector() != surfaces.clean.ToVector()) {
    state.SkipWithError("BlitBackground left the sprite in the 32-bit draw buffer");
    return;
  }
  for (auto _ : state) {
    sprite::BlitBackground(view, true, kRectX, kRectY, kSpriteWidth, kSpriteHeight);
    benchmark::DoNotOptimize(surfaces.draw.data());
    benchmark::ClobberMemory();
  }
}

// The copy's physical limit at 32 bits: 128 rows of 384 bytes.
void BM_MemcpyRows32(benchmark::State& state) {
  SurfacePair32 surfaces;
  // Counted in pixels, not bytes, as both pointers below are 32-bit words; stepping by
  // kSurfaceWidth therefore moves down one row.
  const std::size_t first = std::size_t{kRectY} * kSurfaceWidth + kRectX;
  for (auto _ : state) {
    std::uint32_t* dst = surfaces.draw.data() + first;
    const std::uint32_t* src = surfaces.clean.data() + first;
    for (std::int32_t row = 0; row < kSpriteHeight; ++row) {
      std::memcpy(dst, src, kSpriteWidth * 4);
      dst += kSurfaceWidth;
      src += kSurfaceWidth;
    }
    benchmark::DoNotOptimize(surfaces.draw.data());
    benchmark::ClobberMemory();
  }
}

// True-colour display surfaces with a window in memory; the buffers InitAnimArea made are put
// aside for page-aligned ones holding the background while the area lives.
class ScopedAnimArea32 {
 public:
  // The orientation is settled before InitAnimArea runs. Success needs both its return value of 1
  // and a window made through our factory, because screen() reads that window.
  explicit ScopedAnimArea32(std::int32_t zoom) {
    display::SetRecommendedOrientation(kOrientation);
    display::QueryOrientation();
    ok_ = display::InitAnimArea(area_, 0, 0, kSurfaceWidth, kSurfaceHeight, 1, nullptr, 0, zoom,
                                sprite::PixelFormat::kRgb32) == 1 &&
          factory_.last != nullptr;
    // On failure the area keeps its own buffers, and ok_ tells the destructor that there is
    // nothing to swap back.
    if (!ok_) return;
    made_draw_ =
        std::exchange(area_.draw_bits, reinterpret_cast<std::uint8_t*>(surfaces_.draw.data()));
    made_clean_ =
        std::exchange(area_.clean_bits, reinterpret_cast<std::uint8_t*>(surfaces_.clean.data()));
  }
  // The original buffers go back before the close, so that CloseAnimArea meets the ones
  // InitAnimArea made and not memory owned by surfaces_.
  ~ScopedAnimArea32() {
    if (ok_) {
      area_.draw_bits = made_draw_;
      area_.clean_bits = made_clean_;
    }
    display::CloseAnimArea(area_);
  }
  // A copy would close the same area a second time and put the same buffers back twice.
  ScopedAnimArea32(const ScopedAnimArea32&) = delete;
  ScopedAnimArea32& operator=(const ScopedAnimArea32&) = delete;

  bool ok() const { return ok_; }
  display::AnimArea& area() { return area_; }
  // Call only when ok() is true; otherwise factory_.last may be null.
  PagedScreen& screen() { return factory_.last->screen; }

 private:
  // The order of the members matters. The factory exists before it is installed, and both are in
  // place when the constructor body calls InitAnimArea. They are taken down only after the
  // destructor body has closed the area.
  PagedWindowFactory factory_;
  common::ScopedInstall<display::AreaWindowFactory> installed_factory_{&factory_};
  SurfacePair32 surfaces_;
  display::AnimArea area_{};
  std::uint8_t* made_draw_ = nullptr;
  std::uint8_t* made_clean_ = nullptr;
  bool ok_ = false;
};

void BM_PresentRect32(benchmark::State& state, std::int32_t zoom) {
  ScopedAnimArea32 area(zoom);
  if (!area.ok()) {
    state.SkipWithError("no 32-bit display surfaces");
    return;
  }
  sprite::BlitObject(display::AnimAreaSurfaces(area.area()), TheTrueColourWorkload().packed, 0,
                     kRectX, kRectY);
  // Held across the check and the timed loop, so each way out from here on has to call
  // ReleaseScreenDC.
  display::GetScreenDC(area.area());
  display::PresentRect(area.area(), zoom, kRectX, kRectY, kSpriteWidth, kSpriteHeight);
  // Every window pixel is the draw-buffer pixel it shows.
  const std::vector<std::uint32_t> drawn = ExpectedBlit32(kPositions[0]);
  // Walks the rectangle in window pixels. Dividing by zoom finds the draw-buffer pixel that should
  // show: at zoom 3, window columns 300 to 302 all map to column 100. `drawn` is computed for
  // kPositions[0], so that entry must stay at (kRectX, kRectY).
  for (std::int32_t y = kRectY * zoom; y < (kRectY + kSpriteHeight) * zoom; ++y) {
    for (std::int32_t x = kRectX * zoom; x < (kRectX + kSpriteWidth) * zoom; ++x) {
      if (area.screen().Rgb(x, y) !=
          drawn[static_cast<std::size_t>(y / zoom) * kSurfaceWidth + x / zoom]) {
        display::ReleaseScreenDC(area.area());
        state.SkipWithError("wrong window pixel from PresentRect on a 32-bit surface");
        return;
      }
    }
  }
  for (auto _ : state) {
    display::PresentRect(area.area(), zoom, kRectX, kRectY, kSpriteWidth, kSpriteHeight);
    benchmark::ClobberMemory();
  }
  display::ReleaseScreenDC(area.area());
}

}  // namespace

std::vector<std::uint32_t> OurTrueColourBlit(SpriteForm form, const Position& at) {
  return OurBlit32(form, at);
}

void RegisterTrueColourCases() {
  for (SpriteForm form : {SpriteForm::Packed, SpriteForm::Plain}) {
    for (const Position& at : kPositions) {
      const std::string name = std::string("BlitObject32/") +
                               (form == SpriteForm::Packed ? "packed/" : "plain/") + at.name;
      benchmark::RegisterBenchmark(name.c_str(), BM_BlitObject32, form, at);
    }
  }
  benchmark::RegisterBenchmark("BlitBackground32/unclipped", BM_BlitBackground32);
  benchmark::RegisterBenchmark("memcpy_rows32", BM_MemcpyRows32);
  // The same number names the case, sizes the window through InitAnimArea and scales PresentRect.
  for (std::int32_t zoom = 1; zoom <= 8; ++zoom) {
    benchmark::RegisterBenchmark(("PresentRect32/" + std::to_string(zoom) + "x").c_str(),
                                 BM_PresentRect32, zoom);
  }
}

}  // namespace tamblin::bench
