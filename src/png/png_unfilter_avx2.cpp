// The unfilterers built for AVX2 (32-byte vectors and byte blends).
#define TAMBLIN_UNFILTER_LEVEL 4
#define TAMBLIN_UNFILTER_TARGET "avx2"
#define TAMBLIN_UNFILTER_ENTRY Avx2Kernels
#include "png/png_unfilter_simd.h"
