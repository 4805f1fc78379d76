// Chooses the unfilterers for the processor once, on first use, and checks what every set
// leaves to its caller: the filter type, and the first row's filter types.
#include "png/png_unfilter.h"

#include "png/png_unfilter_isa.h"
#include "png/png_unfilter_kernels.h"

namespace tamblin::png {

namespace {

// Null for a set this build has no routines for; callers must test it before using the pointer.
const unfilter::Kernels* KernelsOf(UnfilterIsa isa) {
  switch (isa) {
    case UnfilterIsa::kScalar:
      return &unfilter::kScalarKernels;
    case UnfilterIsa::kSse2:
      return unfilter::Sse2Kernels();
    case UnfilterIsa::kSsse3:
      return unfilter::Ssse3Kernels();
    case UnfilterIsa::kAvx2:
      return unfilter::Avx2Kernels();
  }
  return nullptr;
}

bool ProcessorHas(UnfilterIsa isa) {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
  // Fills in the processor data that __builtin_cpu_supports reads, needed if this runs during
  // static initialization, before the runtime has done so.
  __builtin_cpu_init();
  switch (isa) {
    case UnfilterIsa::kScalar:
    case UnfilterIsa::kSse2:
      return true;
    case UnfilterIsa::kSsse3:
      return __builtin_cpu_supports("ssse3");
    case UnfilterIsa::kAvx2:
      return __builtin_cpu_supports("avx2");
  }
  return false;
#else
  return isa == UnfilterIsa::kScalar;
#endif
}

// The last supported entry wins, so kUnfilterIsas must stay ordered from slowest to fastest.
// Scalar is the starting value and the fallback.
UnfilterIsa BestIsa() {
  UnfilterIsa best = UnfilterIsa::kScalar;
  for (UnfilterIsa isa : kUnfilterIsas) {
    if (UnfilterIsaSupported(isa)) best = isa;
  }
  return best;
}

struct Choice {
  UnfilterIsa isa;
  const unfilter::Kernels* kernels;
};

// The function-local static is initialized once even if several threads arrive together. It is
// returned by reference so that UseUnfilterIsa can replace it; that later assignment has no lock.
Choice& Active() {
  static Choice choice = [] {
    const UnfilterIsa isa = BestIsa();
    return Choice{isa, KernelsOf(isa)};
  }();
  return choice;
}

// With zeros above, Up is no filter and Paeth always predicts the left byte.
inline std::uint8_t FirstRowFilter(std::uint8_t filter) {
  // With b = c = 0, p equals a, so a is at distance 0 and wins any tie. The vector routines read
  // prior for types 2 and 4 without a null test, so both must be replaced here. Average stays 3,
  // as it still adds half of a.
  if (filter == 2) return 0;
  if (filter == 4) return 1;
  return filter;
}

}  // namespace

const char* UnfilterIsaName(UnfilterIsa isa) {
  switch (isa) {
    case UnfilterIsa::kScalar:
      return "scalar";
    case UnfilterIsa::kSse2:
      return "sse2";
    case UnfilterIsa::kSsse3:
      return "ssse3";
    case UnfilterIsa::kAvx2:
      return "avx2";
  }
  return "?";
}

bool UnfilterIsaSupported(UnfilterIsa isa) {
  return KernelsOf(isa) != nullptr && ProcessorHas(isa);
}

UnfilterIsa CurrentUnfilterIsa() { return Active().isa; }

bool UseUnfilterIsa(UnfilterIsa isa) {
  // Testing first keeps the active kernels pointer from becoming null, which the row functions
  // rely on.
  if (!UnfilterIsaSupported(isa)) return false;
  Active() = Choice{isa, KernelsOf(isa)};
  return true;
}

bool UnfilterRow(std::uint8_t filter, const std::uint8_t* src, std::uint8_t* dst,
                 const std::uint8_t* prior, std::size_t row_bytes, std::size_t bpp) {
  // Rejected before dst is touched. The routines do not check the type themselves: a vector set
  // would run an unknown one on four-byte pixels as Paeth.
  if (filter > 4) return false;
  if (prior == nullptr) filter = FirstRowFilter(filter);
  Active().kernels->row(filter, src, dst, prior, row_bytes, bpp);
  return true;
}

bool UnfilterRgbRowToRgba(std::uint8_t filter, const std::uint8_t* src, std::uint8_t* dst,
                          const std::uint8_t* prior, std::size_t pixels) {
  if (filter > 4) return false;
  // The same replacement as in UnfilterRow, since these routines also read prior for Up and Paeth
  // unconditionally.
  if (prior == nullptr) filter = FirstRowFilter(filter);
  Active().kernels->rgb_to_rgba(filter, src, dst, prior, pixels);
  return true;
}

}  // namespace tamblin::png
