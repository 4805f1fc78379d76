#pragma once

namespace tamblin::png {

// The instruction sets the PNG unfilterers are built for. The portable byte loops are the
// reference and the only ones on other processors; on x86-64, SSE2 is always there and SSSE3
// and AVX2 are used where the processor has them.
enum class UnfilterIsa { kScalar, kSse2, kSsse3, kAvx2 };

inline constexpr UnfilterIsa kUnfilterIsas[] = {UnfilterIsa::kScalar, UnfilterIsa::kSse2,
                                                UnfilterIsa::kSsse3, UnfilterIsa::kAvx2};

const char* UnfilterIsaName(UnfilterIsa isa);

// True when this build has the routines for isa and the processor can run them.
bool UnfilterIsaSupported(UnfilterIsa isa);

// The set in use: the best supported one, unless UseUnfilterIsa chose another.
UnfilterIsa CurrentUnfilterIsa();

// For tests and benchmarks, which compare every set with the reference on one machine: use isa
// from now on. False, and no change, when it is not supported. Not for use while another thread
// reads pictures.
bool UseUnfilterIsa(UnfilterIsa isa);

// Puts the set in use back as it was when it goes out of scope.
class ScopedUnfilterIsa {
 public:
  ScopedUnfilterIsa() : saved_(CurrentUnfilterIsa()) {}
  ~ScopedUnfilterIsa() { UseUnfilterIsa(saved_); }
  ScopedUnfilterIsa(const ScopedUnfilterIsa&) = delete;
  ScopedUnfilterIsa& operator=(const ScopedUnfilterIsa&) = delete;

 private:
  UnfilterIsa saved_;
};

}  // namespace tamblin::png
