// Cutting a large grid sheet: 4,096 x 4,096 pixels of 64 x 64 cells, 4,096 frames, as
// `tamblin-cli frames SHEET --grid 64x64` cuts it after loading.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "cases.h"
#include "page_buffer.h"
#include "picture/pic_struct.h"
#include "sheet/grid_cells.h"
#include "sheet/placed_frame_cutter.h"

namespace tamblin::bench {

namespace {

constexpr std::int32_t kSheetSide = 4096;
constexpr std::int32_t kCellSide = 64;
constexpr std::int32_t kCells = (kSheetSide / kCellSide) * (kSheetSide / kCellSide);

// Every cell a disc of its own colour on transparent pixels, like a sprite's cell.
const std::vector<std::uint8_t>& SheetPixels() {
  static const std::vector<std::uint8_t> pixels = [] {
    std::vector<std::uint8_t> p(static_cast<std::size_t>(kSheetSide) * kSheetSide, 0);
    for (std::int32_t y = 0; y < kSheetSide; ++y) {
      for (std::int32_t x = 0; x < kSheetSide; ++x) {
        const std::int32_t dx = x % kCellSide - kCellSide / 2;
        const std::int32_t dy = y % kCellSide - kCellSide / 2;
        const std::int32_t cell = (y / kCellSide) * (kSheetSide / kCellSide) + x / kCellSide;
        if (dx * dx + dy * dy < 28 * 28) {
          p[static_cast<std::size_t>(y) * kSheetSide + x] =
              static_cast<std::uint8_t>(1 + cell % 255);
        }
      }
    }
    return p;
  }();
  return pixels;
}

// A loaded sheet as the loader leaves it: one node holding the pixels, rows top-down.
picture::PicStruct* MakeSheet() {
  picture::PicStruct* pic = picture::PicCreate("grid-sheet");
  picture::FrameNode* node = picture::PicAddFrame(pic);
  pic->width = pic->stride = pic->height = kSheetSide;
  pic->bytes_per_pixel = 1;
  pic->depth = 8;
  // On pages of their own (page_buffer.h says why); the picture frees them as any frame.
  const std::vector<std::uint8_t>& pixels = SheetPixels();
  node->data = static_cast<std::uint8_t*>(AllocatePages(pixels.size()));
  if (node->data == nullptr) {
    std::fprintf(stderr, "tamblin-bench: no memory for the grid sheet\n");
    std::exit(2);
  }
  std::memcpy(node->data, pixels.data(), pixels.size());
  return pic;
}

// Plans and cuts the grid; the frame count, or 0 when something failed.
std::int32_t Cut(picture::PicStruct* pic, std::int32_t pack) {
  std::vector<sheet::FramePlacement> cells;
  if (sheet::PlanGridCells(pic, {kCellSide, kCellSide, 0, 0, 0}, &cells) !=
      sheet::GridPlan::Cells) {
    return 0;
  }
  if (sheet::CutPlacedFrames(pic, cells, kCellSide, kCellSide, pack, -1) == 0) return 0;
  return pic->frame_count;
}

void BM_CutGrid(benchmark::State& state, std::int32_t pack) {
  picture::PicListReset();
  {
    // The last frame is the last cell's disc: its centre pixel has that cell's colour.
    picture::PicStruct* check = MakeSheet();
    const bool cut = Cut(check, pack) == kCells && (check->packed != 0) == (pack != 0);
    const std::uint8_t* last = check->last_frame->data;
    const std::uint8_t expected = static_cast<std::uint8_t>(1 + (kCells - 1) % 255);
    const bool right = pack != 0 || last[32 * kCellSide + 32] == expected;
    picture::PicFree(check);
    if (!cut || !right) {
      state.SkipWithError("the grid was not cut into its 4096 frames");
      return;
    }
  }
  for (auto _ : state) {
    state.PauseTiming();
    picture::PicStruct* pic = MakeSheet();
    state.ResumeTiming();
    benchmark::DoNotOptimize(Cut(pic, pack));
    state.PauseTiming();
    picture::PicFree(pic);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * std::int64_t{kSheetSide} * kSheetSide);
  state.counters["frames"] = kCells;
  picture::PicListClose();
  picture::PicListReset();
}

}  // namespace

void RegisterGridCutCases() {
  benchmark::RegisterBenchmark("CutGrid/4096x4096/64x64/packed", BM_CutGrid, 1)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("CutGrid/4096x4096/64x64/plain", BM_CutGrid, 0)
      ->Unit(benchmark::kMillisecond);
}

}  // namespace tamblin::bench
