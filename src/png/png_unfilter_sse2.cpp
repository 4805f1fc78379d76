// The unfilterers built for SSE2, the baseline of every x86-64 processor.
#define TAMBLIN_UNFILTER_LEVEL 2
#define TAMBLIN_UNFILTER_TARGET "sse2"
#define TAMBLIN_UNFILTER_ENTRY Sse2Kernels
#include "png/png_unfilter_simd.h"
