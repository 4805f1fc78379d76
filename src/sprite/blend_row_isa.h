#pragma once

namespace tamblin::sprite {

// The instruction sets the true-colour blend rows and packed rows are built for. The baseline is
// SSE2 on x86-64 (the portable pixel loop elsewhere); AVX2, eight pixels a step, is used where
// the processor has it.
enum class BlendRowIsa { kBaseline, kAvx2 };

inline constexpr BlendRowIsa kBlendRowIsas[] = {BlendRowIsa::kBaseline, BlendRowIsa::kAvx2};

const char* BlendRowIsaName(BlendRowIsa isa);

// True when this build has the row for isa and the processor can run it.
bool BlendRowIsaSupported(BlendRowIsa isa);

// The set in use: the best supported one, unless UseBlendRowIsa chose another.
BlendRowIsa CurrentBlendRowIsa();

// For tests and benchmarks, which compare every set with the reference on one machine: use isa
// from now on. False, and no change, when it is not supported. Not for use while another thread
// draws.
bool UseBlendRowIsa(BlendRowIsa isa);

// Puts the set in use back as it was when it goes out of scope.
class ScopedBlendRowIsa {
 public:
  ScopedBlendRowIsa() : saved_(CurrentBlendRowIsa()) {}
  ~ScopedBlendRowIsa() { UseBlendRowIsa(saved_); }
  ScopedBlendRowIsa(const ScopedBlendRowIsa&) = delete;
  ScopedBlendRowIsa& operator=(const ScopedBlendRowIsa&) = delete;

 private:
  BlendRowIsa saved_;
};

}  // namespace tamblin::sprite
