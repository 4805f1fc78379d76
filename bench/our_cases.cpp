// The workload through our own code. Every case first checks that the routine does the work it
// claims (against a direct computation and, when built with it, against SDL) and refuses to
// time it otherwise.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "cases.h"
#include "display/anim_area.h"
#include "display/area_window.h"
#include "display/composition.h"
#include "display/orientation.h"
#include "display/presentation.h"
#include "engine/tick.h"
#include "overlay/onion_blend.h"
#include "overlay/onion_skin.h"
#include "paged_window.h"
#include "picture/bmp_reader.h"
#include "picture/halftone.h"
#include "picture/image.h"
#include "picture/pcx_reader.h"
#include "picture/png_reader.h"
#include "settings/play_state.h"
#include "settings/settings.h"
#include "sprite/blit_object.h"

namespace tamblin::bench {

namespace {

// Both forms hold the same sprite, so one expected picture serves for either.
const picture::PicStruct* Frame(SpriteForm form) {
  return form == SpriteForm::Packed ? TheWorkload().packed : TheWorkload().plain;
}

const char* FormName(SpriteForm form) { return form == SpriteForm::Packed ? "packed" : "plain"; }

// The background with the sprite drawn at `at`, pixel by pixel, clipped: what every blit of the
// workload must leave.
std::vector<std::uint8_t> ExpectedBlit(const Position& at) {
  // Deliberately plain and separate from BlitObject, so that an error there cannot hide in the
  // expected result as well.
  const Workload& w = TheWorkload();
  std::vector<std::uint8_t> out = w.background;
  for (std::int32_t y = 0; y < kSpriteHeight; ++y) {
    for (std::int32_t x = 0; x < kSpriteWidth; ++x) {
      const std::int32_t sx = at.x + x;
      const std::int32_t sy = at.y + y;
      // Clips pixel by pixel: with at.x = -10, sprite columns 0 to 9 fall outside and column 10
      // lands in surface column 0.
      if (sx < 0 || sy < 0 || sx >= kSurfaceWidth || sy >= kSurfaceHeight) continue;
      const std::uint8_t s = w.sprite[static_cast<std::size_t>(y) * kSpriteWidth + x];
      // Index 0 is transparent and leaves the background as it is.
      if (s != 0) out[static_cast<std::size_t>(sy) * kSurfaceWidth + sx] = s;
    }
  }
  return out;
}

// Index of the first differing element, or -1.
template <typename T>
std::ptrdiff_t FirstDifference(const std::vector<T>& a, const std::vector<T>& b) {
  // Different sizes count as a difference at 0, so a caller testing for >= 0 also catches an empty
  // result, such as OurPresent gives when it has no display surfaces.
  if (a.size() != b.size()) return 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) return static_cast<std::ptrdiff_t>(i);
  }
  return -1;
}

// The display surfaces of the workload with a window in memory, for the cases that go through
// the playback engine; both buffers hold the background. The surfaces InitAnimArea made are put
// aside for page-aligned ones while the area lives, and given back for CloseAnimArea to free.
class ScopedAnimArea {
 public:
  // A failure is reported through ok() alone, so callers test it before they touch the area or the
  // screen. The window factory is already installed when this body runs, which InitAnimArea needs
  // to make its window in memory.
  explicit ScopedAnimArea(std::int32_t zoom) : zoom_(zoom) {
    display::SetRecommendedOrientation(kOrientation);
    display::QueryOrientation();
    const Workload& w = TheWorkload();
    ok_ = display::InitAnimArea(area_, 0, 0, kSurfaceWidth, kSurfaceHeight, 1, w.palette, 0,
                                zoom) == 1 &&
          factory_.last != nullptr;
    // On failure no buffer is swapped, and the destructor, testing the same flag, puts nothing
    // back.
    if (!ok_) return;
    // Each exchange keeps the pointer InitAnimArea made and puts the page-aligned buffer in its
    // place.
    made_draw_ = std::exchange(area_.draw_bits, surfaces_.draw.data());
    made_clean_ = std::exchange(area_.clean_bits, surfaces_.clean.data());
  }
  ~ScopedAnimArea() {
    // The original pointers must be back before CloseAnimArea: it would otherwise free pages that
    // belong to surfaces_, and the buffers InitAnimArea made would be lost.
    if (ok_) {
      area_.draw_bits = made_draw_;
      area_.clean_bits = made_clean_;
    }
    display::CloseAnimArea(area_);
  }
  ScopedAnimArea(const ScopedAnimArea&) = delete;
  ScopedAnimArea& operator=(const ScopedAnimArea&) = delete;

  bool ok() const { return ok_; }
  display::AnimArea& area() { return area_; }
  std::int32_t zoom() const { return zoom_; }
  // Valid only while ok() holds, since factory_.last may be null otherwise.
  PagedScreen& screen() { return factory_.last->screen; }
  // Reads surfaces_ directly, as the area draws into those pages after the swap. The result is a
  // copy, so it can be kept and compared with a later state.
  std::vector<std::uint8_t> DrawBuffer() const { return surfaces_.draw.ToVector(); }

 private:
  // The order of these members matters: the install takes the factory's address, so the factory
  // comes first and, as members are destroyed in reverse, outlives it.
  PagedWindowFactory factory_;
  common::ScopedInstall<display::AreaWindowFactory> installed_factory_{&factory_};
  SurfacePair surfaces_;
  display::AnimArea area_{};
  std::int32_t zoom_;
  std::uint8_t* made_draw_ = nullptr;
  std::uint8_t* made_clean_ = nullptr;
  bool ok_ = false;
};

// The window pixels of the workload rectangle, scaled, rows top first.
std::vector<std::uint32_t> ScreenRect(const PagedScreen& screen, std::int32_t scale) {
  // The order of the pixels must match the loops that build the expected colours in
  // BM_PresentRect, as the two are compared index by index. At scale 2 there are four window
  // pixels for each sprite pixel.
  std::vector<std::uint32_t> out;
  for (std::int32_t y = kRectY * scale; y < (kRectY + kSpriteHeight) * scale; ++y) {
    for (std::int32_t x = kRectX * scale; x < (kRectX + kSpriteWidth) * scale; ++x) {
      out.push_back(screen.Rgb(x, y));
    }
  }
  return out;
}

// Checks the pixels first and times afterwards; a mismatch skips the case, so no time is reported
// for wrong output.
void BM_BlitObject(benchmark::State& state, SpriteForm form, Position at) {
  const std::vector<std::uint8_t> ours = OurBlit(form, at);
  if (const std::ptrdiff_t at_pixel = FirstDifference(ours, ExpectedBlit(at)); at_pixel >= 0) {
    state.SkipWithError(
        ("wrong pixels from BlitObject at byte " + std::to_string(at_pixel)).c_str());
    return;
  }
#if TAMBLIN_BENCH_WITH_SDL
  if (const std::string& mismatch = SdlBlitMismatch(form, at); !mismatch.empty()) {
    state.SkipWithError(mismatch.c_str());
    return;
  }
#endif
  SurfacePair surfaces;
  const sprite::DrawSurfaces view = surfaces.View();
  const picture::PicStruct* pic = Frame(form);
  // The background is not restored between rounds. Drawing the same sprite at the same place
  // writes the same values again, so the rounds do equal work.
  for (auto _ : state) {
    sprite::BlitObject(view, pic, 0, at.x, at.y);
    // These two calls make the compiler treat the buffer as read, so it cannot drop the stores
    // being timed.
    benchmark::DoNotOptimize(surfaces.draw.data());
    benchmark::ClobberMemory();
  }
}

// Times one of the two ways BlitBackground can copy, chosen by block_copy.
void BM_BlitBackground(benchmark::State& state, bool block_copy) {
  SurfacePair surfaces;
  const sprite::DrawSurfaces view = surfaces.View();
  // Without the sprite in the draw buffer the check below would pass even if nothing were copied.
  // Comparing whole buffers also shows a write outside the rectangle.
  sprite::BlitObject(view, TheWorkload().packed, 0, kRectX, kRectY);
  sprite::BlitBackground(view, block_copy, kRectX, kRectY, kSpriteWidth, kSpriteHeight);
  if (surfaces.draw != surfaces.clean) {
    state.SkipWithError("BlitBackground left the sprite in the draw buffer");
    return;
  }
  for (auto _ : state) {
    sprite::BlitBackground(view, block_copy, kRectX, kRectY, kSpriteWidth, kSpriteHeight);
    benchmark::DoNotOptimize(surfaces.draw.data());
    benchmark::ClobberMemory();
  }
}

// The copy's physical limit: the rectangle's rows, one memcpy each.
void BM_MemcpyRows(benchmark::State& state) {
  SurfacePair surfaces;
  // Offset of the rectangle's first pixel: kRectY full rows down, then kRectX across. Adding the
  // surface width then leads to the same column one row lower.
  const std::size_t first = std::size_t{kRectY} * kSurfaceWidth + kRectX;
  for (auto _ : state) {
    std::uint8_t* dst = surfaces.draw.data() + first;
    const std::uint8_t* src = surfaces.clean.data() + first;
    for (std::int32_t row = 0; row < kSpriteHeight; ++row) {
      std::memcpy(dst, src, kSpriteWidth);
      dst += kSurfaceWidth;
      src += kSurfaceWidth;
    }
    benchmark::DoNotOptimize(surfaces.draw.data());
    benchmark::ClobberMemory();
  }
}

// The physical limit of a zoomed presentation: memset of exactly the window rows PresentRect
// writes for the workload rectangle, in a window image of the same stride.
void BM_FillOutput(benchmark::State& state, std::int32_t zoom) {
  // The buffer keeps the full width of the zoomed window, so the gaps between rows are as in a
  // real presentation, but it has just the rows of the rectangle. At zoom 3 each sprite row
  // becomes three rows, each three sprite widths long.
  const std::size_t stride = std::size_t{kSurfaceWidth} * static_cast<std::size_t>(zoom);
  const std::size_t rows = std::size_t{kSpriteHeight} * static_cast<std::size_t>(zoom);
  const std::size_t row_pixels = std::size_t{kSpriteWidth} * static_cast<std::size_t>(zoom);
  const std::size_t first = std::size_t{kRectX} * static_cast<std::size_t>(zoom);
  PageBuffer<std::uint32_t> window(stride * rows);
  for (auto _ : state) {
    for (std::size_t row = 0; row < rows; ++row) {
      // Four bytes a pixel; the value itself does not matter, as just the cost of writing is
      // wanted.
      std::memset(window.data() + row * stride + first, 0x5A, row_pixels * 4);
    }
    benchmark::DoNotOptimize(window.data());
    benchmark::ClobberMemory();
  }
}

// Compares a presentation by OurPresent with colours worked out here, then times PresentRect on an
// area of its own.
void BM_PresentRect(benchmark::State& state, std::int32_t zoom) {
  const std::vector<std::uint32_t> ours = OurPresent(zoom);
  // Every window pixel is the palette colour of the draw-buffer pixel it shows.
  const std::vector<std::uint8_t> drawn = ExpectedBlit(kPositions[0]);
  const std::int32_t scale = zoom;
  std::vector<std::uint32_t> expected;
  // Walks window pixels and divides back to the draw buffer: at zoom 3, window columns 6, 7 and 8
  // all show buffer column 2.
  for (std::int32_t y = kRectY * scale; y < (kRectY + kSpriteHeight) * scale; ++y) {
    for (std::int32_t x = kRectX * scale; x < (kRectX + kSpriteWidth) * scale; ++x) {
      expected.push_back(
          PaletteRgb(drawn[static_cast<std::size_t>(y / scale) * kSurfaceWidth + x / scale]));
    }
  }
  if (const std::ptrdiff_t at_pixel = FirstDifference(ours, expected); at_pixel >= 0) {
    state.SkipWithError(
        ("wrong window pixel from PresentRect at " + std::to_string(at_pixel)).c_str());
    return;
  }
#if TAMBLIN_BENCH_WITH_SDL
  // SdlPresentMismatch tells just plain from doubled, so larger zooms rest on the comparison
  // above.
  if (zoom <= 2) {
    if (const std::string& mismatch = SdlPresentMismatch(zoom == 2); !mismatch.empty()) {
      state.SkipWithError(mismatch.c_str());
      return;
    }
  }
#endif
  // OurPresent's area is gone by now, so the sprite has to be drawn again into this one.
  ScopedAnimArea area(zoom);
  if (!area.ok()) {
    state.SkipWithError("no display surfaces");
    return;
  }
  sprite::BlitObject(display::AnimAreaSurfaces(area.area()), TheWorkload().packed, 0, kRectX,
                     kRectY);
  // Taken once around the loop, so that getting and releasing the screen does not count in the
  // time of each presentation.
  display::GetScreenDC(area.area());
  for (auto _ : state) {
    display::PresentRect(area.area(), zoom, kRectX, kRectY, kSpriteWidth, kSpriteHeight);
    benchmark::ClobberMemory();
  }
  display::ReleaseScreenDC(area.area());
}

// The play state of the workload's animation: the packed sprite at `unclipped`, moving by
// (50, 0) every step, one frame, background restored by the block copy.
void StartWorkloadAnimation(settings::PlayState& state) {
  // Clears what an earlier run may have left, so the fields not set below are zero.
  state = settings::PlayState{};
  state.anim_pic = TheWorkload().packed;
  state.step_x = 50;
  state.step_y = 0;
  state.change_position = 1;
  state.pos_x = kPositions[0].x;
  state.pos_y = kPositions[0].y;
  // The old position equals the current one, so the first step restores the background where the
  // sprite starts out.
  state.old_x = state.pos_x;
  state.old_y = state.pos_y;
  state.BitBlt = 1;
}

// One recorded step is checked, then steps are timed on the same play state and area.
void BM_StepAnimation(benchmark::State& state) {
  ScopedAnimArea area(1);
  if (!area.ok()) {
    state.SkipWithError("no display surfaces");
    return;
  }
  PagedScreen& screen = area.screen();
  settings::PlayState play{};
  StartWorkloadAnimation(play);
  // Recording is on for the checked step alone, so the list holds just its rectangles and the
  // timed steps do not add to it.
  screen.recording = true;
  engine::StepAnimation(play, area.area());
  screen.recording = false;
  const Position moved{"moved", kPositions[0].x + 50, kPositions[0].y};
  // A step has to present two rectangles in this order: the place the sprite left, then the place
  // it moved to.
  const bool two_copies = screen.presented.size() == 2 && screen.presented[0].x == kRectX &&
                          screen.presented[1].x == moved.x;
  if (area.DrawBuffer() != ExpectedBlit(moved) || !two_copies) {
    state.SkipWithError("a step did not restore, draw and present the sprite as expected");
    return;
  }
  // The play state is not reset between rounds, so each step goes on from where the last one left
  // the sprite.
  for (auto _ : state) {
    engine::StepAnimation(play, area.area());
    benchmark::ClobberMemory();
  }
}

// What the onion skin adds to a step: the frames before and after laid under the sprite, here
// the workload frame twice (tinted red and blue at 50 %), over the background the step restored.
void BM_OnionSkin(benchmark::State& state) {
  ScopedAnimArea area(1);
  if (!area.ok()) {
    state.SkipWithError("no display surfaces");
    return;
  }
  const sprite::DrawSurfaces surfaces = display::AnimAreaSurfaces(area.area());
  const picture::PicStruct* pic = TheWorkload().packed;
  overlay::OnionSkin onion;
  // The count serves as the index and then grows, so the layers fill slots 0 and 1 and count ends
  // at 2.
  onion.layers[onion.count++] = {0, overlay::kOnionBeforeTint, overlay::OnionOpacity(1)};
  onion.layers[onion.count++] = {0, overlay::kOnionAfterTint, overlay::OnionOpacity(1)};
  const std::vector<std::uint8_t> before = area.DrawBuffer();
  overlay::DrawOnionSkin(onion, surfaces, area.area().colours, pic, kRectX, kRectY);
  // This shows that something was blended, not that the colours are right; without it a call that
  // does nothing could be timed.
  if (area.DrawBuffer() == before) {
    state.SkipWithError("the onion skin changed no pixel");
    return;
  }
  for (auto _ : state) {
    // Blending reads what lies beneath, so without the restore each round would tint the result of
    // the last. The time therefore includes one block copy of the rectangle.
    sprite::BlitBackground(surfaces, true, kRectX, kRectY, pic->width, pic->height);
    overlay::DrawOnionSkin(onion, surfaces, area.area().colours, pic, kRectX, kRectY);
    benchmark::ClobberMemory();
  }
}

using Reader = picture::Image* (*)(const std::uint8_t*, std::size_t, const char*);

// The reader comes in as a function pointer, so one routine serves PCX, PNG and BMP. Without SDL
// the check covers the size alone; with it the decoded result is compared too.
void BM_Decode(benchmark::State& state, const PictureFile* file, Reader read) {
  picture::Image* image = read(file->bytes.data(), file->bytes.size(), file->name.c_str());
  // Worked out before ImageFree, because the size cannot be read once the image is gone.
  const bool right_size =
      image != nullptr && image->width == file->width && image->height == file->height;
  picture::ImageFree(image);
  if (!right_size) {
    state.SkipWithError("our reader refused the file or gave the wrong size");
    return;
  }
#if TAMBLIN_BENCH_WITH_SDL
  if (const std::string& mismatch = SdlDecodeMismatch(*file); !mismatch.empty()) {
    state.SkipWithError(mismatch.c_str());
    return;
  }
#endif
  for (auto _ : state) {
    // Each round frees its image, so memory does not grow and the time covers both decoding and
    // freeing.
    picture::Image* decoded = read(file->bytes.data(), file->bytes.size(), file->name.c_str());
    benchmark::DoNotOptimize(decoded);
    picture::ImageFree(decoded);
  }
  // Counts the bytes of the encoded file, so the rate is per file byte, not per pixel: a
  // well-packed picture shows a lower rate for the same work.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(file->bytes.size()));
}

void BM_HalftoneFrom24(benchmark::State& state) {
  const Workload& w = TheWorkload();
  // A stand-alone description of the source with no frames attached; the pixels go in as a
  // separate argument. The source has three bytes a pixel, the output one.
  picture::PicStruct pic{};
  pic.width = kSurfaceWidth;
  pic.stride = kSurfaceWidth;
  pic.height = kSurfaceHeight;
  pic.bytes_per_pixel = 3;
  PageBuffer<std::uint8_t> out(w.background.size());
  for (auto _ : state) {
    picture::HalftoneFrom24(&pic, w.true_colour.data(), out.data());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
}

}  // namespace

// Draws on fresh surfaces and returns a copy, since the pages go away with the local pair.
std::vector<std::uint8_t> OurBlit(SpriteForm form, const Position& at) {
  SurfacePair surfaces;
  sprite::BlitObject(surfaces.View(), Frame(form), 0, at.x, at.y);
  return surfaces.draw.ToVector();
}

// Runs the whole path from draw buffer to window: blit, take the screen, present, release. The
// result is empty when there is no display area.
std::vector<std::uint32_t> OurPresent(std::int32_t zoom) {
  ScopedAnimArea area(zoom);
  if (!area.ok()) return {};
  sprite::BlitObject(display::AnimAreaSurfaces(area.area()), TheWorkload().packed, 0, kRectX,
                     kRectY);
  display::GetScreenDC(area.area());
  display::PresentRect(area.area(), zoom, kRectX, kRectY, kSpriteWidth, kSpriteHeight);
  display::ReleaseScreenDC(area.area());
  // The pixels are copied out while the area lives, as its destructor closes the window they are
  // read from.
  return ScreenRect(area.screen(), zoom);
}

void RegisterOurCases() {
  // One case for each pair of form and position, named like BlitObject/packed/ followed by the
  // position's name.
  for (SpriteForm form : {SpriteForm::Packed, SpriteForm::Plain}) {
    for (const Position& at : kPositions) {
      const std::string name = std::string("BlitObject/") + FormName(form) + "/" + at.name;
      benchmark::RegisterBenchmark(name.c_str(), BM_BlitObject, form, at);
    }
  }
  benchmark::RegisterBenchmark("BlitBackground/own/unclipped", BM_BlitBackground, false);
  benchmark::RegisterBenchmark("BlitBackground/block/unclipped", BM_BlitBackground, true);
  benchmark::RegisterBenchmark("memcpy_rows", BM_MemcpyRows);
  // The zoom is part of the name, so PresentRect/3x can be set against FillOutput/3x. At 1x there
  // is no fill case.
  for (std::int32_t zoom = 1; zoom <= 8; ++zoom) {
    const std::string suffix = "/" + std::to_string(zoom) + "x";
    benchmark::RegisterBenchmark(("PresentRect" + suffix).c_str(), BM_PresentRect, zoom);
    if (zoom >= 2) {
      benchmark::RegisterBenchmark(("FillOutput" + suffix).c_str(), BM_FillOutput, zoom);
    }
  }

  const Workload& w = TheWorkload();
  // Absent files are a note, not an error: the cases that need no files are registered all the
  // same.
  if (!w.have_data) {
    std::fprintf(stderr,
                 "tamblin-bench: note: %s is absent; the decoding cases (ReadPCX, ReadBMP, ReadPNG, "
                 "Inflate, LoadPicture, SDL/decode) are skipped\n",
                 w.data_dir.c_str());
  }
  for (const PictureFile& file : w.files) {
    // The ending alone picks the reader, in lower case; a name with neither ending goes to the BMP
    // reader.
    const bool pcx = file.name.ends_with(".pcx");
    const bool png = file.name.ends_with(".png");
    const std::string name = (pcx ? "ReadPCX/" : png ? "ReadPNG/" : "ReadBMP/") + file.name;
    // The pointer to the file is used when the benchmarks run, after this function has returned,
    // so the workload's list of files must stay in place until then.
    benchmark::RegisterBenchmark(name.c_str(), BM_Decode, &file,
                                 pcx   ? Reader{picture::ReadPcxBytes}
                                 : png ? Reader{picture::ReadPngBytes}
                                       : Reader{picture::ReadBmpBytes});
  }
  benchmark::RegisterBenchmark("HalftoneFrom24/640x480", BM_HalftoneFrom24);
  benchmark::RegisterBenchmark("StepAnimation/workload", BM_StepAnimation);
  benchmark::RegisterBenchmark("OnionSkin/workload/2-layers", BM_OnionSkin);
  RegisterPngFloorCases();
  RegisterGridCutCases();
}

}  // namespace tamblin::bench
