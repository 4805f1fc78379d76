#pragma once

// The row routines of one instruction set, behind UnfilterRow and UnfilterRgbRowToRgba. The
// dispatcher checks the filter type and hands a first row (no prior) only the filter types 0, 1
// and 3: Up then is no filter and Paeth always predicts the left byte.

#include <cstddef>
#include <cstdint>

namespace tamblin::png::unfilter {

struct Kernels {
  void (*row)(std::uint8_t filter, const std::uint8_t* src, std::uint8_t* dst,
              const std::uint8_t* prior, std::size_t row_bytes, std::size_t bpp);
  void (*rgb_to_rgba)(std::uint8_t filter, const std::uint8_t* src, std::uint8_t* dst,
                      const std::uint8_t* prior, std::size_t pixels);
};

// The byte loops written from the definition: the reference for every other set.
extern const Kernels kScalarKernels;

// Null where this build has no routines for the set (not an x86-64 build).
const Kernels* Sse2Kernels();
const Kernels* Ssse3Kernels();
const Kernels* Avx2Kernels();

}  // namespace tamblin::png::unfilter
