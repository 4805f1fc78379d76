/*
 * Times repeated drawing and presenting with the current clock and reports totals for the whole
 * run, so 250 ms over 500 calls means 0.5 ms each. Without a sprite picture nothing is timed or
 * shown.
 */
#include "engine/benchmarks.h"

#include <cstdint>

#include "clocks/current_clock.h"
#include "common/message_box.h"
#include "display/presentation.h"
#include "picture/pic_struct.h"
#include "sprite/blit_object.h"

namespace tamblin::engine {

namespace {

// Unsigned subtraction stays right when the millisecond counter wraps once: from 0xFFFFFFF0 to
// 0x10 is 32.
std::int32_t Elapsed(std::uint32_t start, std::uint32_t end) {
  return static_cast<std::int32_t>(end - start);
}

}  // namespace

void BenchBlitters(const settings::PlayState& state, display::AnimArea& area) {
  const picture::PicStruct* pic = state.anim_pic;
  if (pic == nullptr) return;
  const sprite::DrawSurfaces surfaces = display::AnimAreaSurfaces(area);
  clocks::Clock& clock = clocks::CurrentClock();

  std::uint32_t start = clock.NowMs();
  for (int i = 0; i < kBenchRuns; ++i) {
    sprite::BlitObject(surfaces, pic, state.frame_no, state.pos_x, state.pos_y);
  }
  // The clock is read while the arguments are evaluated, before the box opens, so the time it
  // stays open is not counted.
  common::NumberBox("500 * BlitObject (millisec):", Elapsed(start, clock.NowMs()));

  // Started afresh, or the first run and its box would count towards the second result.
  start = clock.NowMs();
  for (int i = 0; i < kBenchRuns; ++i) {
    sprite::BlitBackground(surfaces, state.BitBlt != 0, state.pos_x, state.pos_y, pic->width,
                           pic->height);
  }
  common::NumberBox("500 * BlitBackground (millisec):", Elapsed(start, clock.NowMs()));
}

void BenchPresent(const settings::PlayState& state, display::AnimArea& area) {
  const picture::PicStruct* pic = state.anim_pic;
  if (pic == nullptr) return;
  clocks::Clock& clock = clocks::CurrentClock();

  // The screen is taken before the clock starts and released after it is read, so only the
  // PresentRect calls are timed.
  display::GetScreenDC(area);
  const std::uint32_t start = clock.NowMs();
  for (int i = 0; i < kBenchRuns; ++i)
    display::PresentRect(area, state.zoom, state.pos_x, state.pos_y, pic->width, pic->height);
  const std::int32_t elapsed = Elapsed(start, clock.NowMs());
  // Handed back first: a repaint while the box is open takes the screen over.
  display::ReleaseScreenDC(area);
  common::NumberBox("500 * WinGBitBlt (millisec):", elapsed);
}

}  // namespace tamblin::engine
