// Chooses the blend row for the processor once, on first use.
#include "sprite/blend_row_isa.h"

#include "sprite/blend_row.h"
#include "sprite/packed_rows32.h"

namespace tamblin::sprite {

namespace {

// Null means this build has no such routine; whether the processor can run it is asked separately
// in ProcessorHas.
PackedRowsFunction PackedRowsOf(BlendRowIsa isa) {
  switch (isa) {
    case BlendRowIsa::kBaseline:
      return PackedRows32Baseline;
    case BlendRowIsa::kAvx2:
      return PackedRows32Avx2();
  }
  return nullptr;
}

BlendRowFunction RowOf(BlendRowIsa isa) {
  switch (isa) {
    case BlendRowIsa::kBaseline:
      return BlendRowBaseline;
    case BlendRowIsa::kAvx2:
      return BlendRowAvx2();
  }
  return nullptr;
}

bool ProcessorHas(BlendRowIsa isa) {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
  // __builtin_cpu_supports needs this first when it runs before the program's constructors, as
  // from a static initializer.
  __builtin_cpu_init();
  switch (isa) {
    case BlendRowIsa::kBaseline:
      return true;
    case BlendRowIsa::kAvx2:
      return __builtin_cpu_supports("avx2");
  }
  return false;
#else
  return isa == BlendRowIsa::kBaseline;
#endif
}

// The set and its two routines are replaced as one value, so blending and packed drawing stay on
// the same set.
struct Choice {
  BlendRowIsa isa;
  BlendRowFunction row;
  PackedRowsFunction packed_rows;
};

Choice& Active() {
  static Choice choice = [] {
    BlendRowIsa best = BlendRowIsa::kBaseline;
    // The last supported entry wins, so kBlendRowIsas must run from least to most preferred: with
    // both supported, kAvx2 replaces kBaseline.
    for (BlendRowIsa isa : kBlendRowIsas) {
      if (BlendRowIsaSupported(isa)) best = isa;
    }
    return Choice{best, RowOf(best), PackedRowsOf(best)};
  }();
  return choice;
}

}  // namespace

const char* BlendRowIsaName(BlendRowIsa isa) {
  switch (isa) {
    case BlendRowIsa::kBaseline:
#if defined(__SSE2__)
      return "sse2";
#else
      return "portable";
#endif
    case BlendRowIsa::kAvx2:
      return "avx2";
  }
  return "?";
}

bool BlendRowIsaSupported(BlendRowIsa isa) {
  return RowOf(isa) != nullptr && PackedRowsOf(isa) != nullptr && ProcessorHas(isa);
}

BlendRowIsa CurrentBlendRowIsa() { return Active().isa; }

bool UseBlendRowIsa(BlendRowIsa isa) {
  if (!BlendRowIsaSupported(isa)) return false;
  // Active() makes its automatic choice first if nothing has called it yet, and this then
  // overwrites it; a row pointer fetched earlier keeps its old routine.
  Active() = Choice{isa, RowOf(isa), PackedRowsOf(isa)};
  return true;
}

BlendRowFunction CurrentBlendRow() { return Active().row; }

PackedRowsFunction CurrentPackedRows32() { return Active().packed_rows; }

}  // namespace tamblin::sprite
