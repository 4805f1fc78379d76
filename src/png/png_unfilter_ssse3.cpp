// The unfilterers built for SSSE3 (byte shuffles and 16-bit absolute values).
#define TAMBLIN_UNFILTER_LEVEL 3
#define TAMBLIN_UNFILTER_TARGET "ssse3"
#define TAMBLIN_UNFILTER_ENTRY Ssse3Kernels
#include "png/png_unfilter_simd.h"
