#pragma once

#include <string>
#include <vector>

#include "workload.h"

namespace tamblin::bench {

// Registers the benchmarks of our own code; the decoding cases only when the inputs exist.
void RegisterOurCases();

// Registers the grid-cutting cases: a 4096 x 4096 sheet of 64 x 64 cells.
void RegisterGridCutCases();

// Registers the floor of reading each workload PNG (Inflate/<file>) and the loader's work on
// those of at most 256 colours (LoadPicture/<file>).
void RegisterPngFloorCases();

// Registers the file-reading cases: sheet descriptions at their limits, and a picture file of
// the largest size allowed that its header refuses.
void RegisterFileReadCases();

#if TAMBLIN_BENCH_WITH_SDL
// Registers the same work done through SDL2 and SDL2_image.
void RegisterSdlCases();

// Cross-checks against SDL, each worked out once: empty when SDL's result equals ours, else a
// description of the first difference.
const std::string& SdlBlitMismatch(SpriteForm form, const Position& at);
const std::string& SdlPresentMismatch(bool doubled);
const std::string& SdlDecodeMismatch(const PictureFile& file);
#endif

}  // namespace tamblin::bench
