// The reference unfilterers: one byte at a time, straight from the definition of each filter.
// Every faster set is tested against these, and they are what other processors run.
//
// A row moved down in place (dst below src) stays intact because byte i is read before byte i
// is written, and every byte written before it lies below src + i.
#include <cstdlib>
#include <cstring>

#include "png/png_unfilter_kernels.h"

namespace tamblin::png::unfilter {

namespace {

inline std::uint8_t Paeth(int a, int b, int c) {
  const int pa = std::abs(b - c);
  const int pb = std::abs(a - c);
  const int pc = std::abs(a + b - 2 * c);
  if (pa <= pb && pa <= pc) return static_cast<std::uint8_t>(a);
  return static_cast<std::uint8_t>(pb <= pc ? b : c);
}

inline std::uint8_t Predict(std::uint8_t filter, int a, int b, int c) {
  switch (filter) {
    case 1:
      return static_cast<std::uint8_t>(a);
    case 2:
      return static_cast<std::uint8_t>(b);
    case 3:
      return static_cast<std::uint8_t>((a + b) >> 1);
    case 4:
      return Paeth(a, b, c);
    default:
      return 0;
  }
}

void Row(std::uint8_t filter, const std::uint8_t* src, std::uint8_t* dst, const std::uint8_t* prior,
         std::size_t n, std::size_t bpp) {
  if (filter == 0) {
    if (dst != src) std::memmove(dst, src, n);
    return;
  }
  for (std::size_t i = 0; i < n; ++i) {
    const int a = i >= bpp ? dst[i - bpp] : 0;
    const int b = prior != nullptr ? prior[i] : 0;
    const int c = prior != nullptr && i >= bpp ? prior[i - bpp] : 0;
    dst[i] = static_cast<std::uint8_t>(src[i] + Predict(filter, a, b, c));
  }
}

void RgbToRgba(std::uint8_t filter, const std::uint8_t* src, std::uint8_t* dst,
               const std::uint8_t* prior, std::size_t pixels) {
  for (std::size_t x = 0; x < pixels; ++x) {
    // The pixel's three bytes are read before its four are written.
    std::uint8_t pixel[3] = {src[3 * x], src[3 * x + 1], src[3 * x + 2]};
    for (std::size_t k = 0; k < 3; ++k) {
      const int a = x > 0 ? dst[4 * x - 4 + k] : 0;
      const int b = prior != nullptr ? prior[4 * x + k] : 0;
      const int c = prior != nullptr && x > 0 ? prior[4 * x - 4 + k] : 0;
      pixel[k] = static_cast<std::uint8_t>(pixel[k] + Predict(filter, a, b, c));
    }
    dst[4 * x] = pixel[0];
    dst[4 * x + 1] = pixel[1];
    dst[4 * x + 2] = pixel[2];
    dst[4 * x + 3] = 255;
  }
}

}  // namespace

const Kernels kScalarKernels = {Row, RgbToRgba};

}  // namespace tamblin::png::unfilter
