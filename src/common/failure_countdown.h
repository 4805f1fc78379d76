#pragma once

#include <atomic>

namespace tamblin::common {

// Test support for resources that can run out: after Set(n) the next n requests are allowed and
// every later one is refused; a negative n allows all again (the start). Atomic, because a
// reload asks on a thread of its own while a test may set it.
class FailureCountdown {
 public:
  void Set(long successes) { left_ = successes; }

  bool Allow() {
    long left = left_.load();
    for (;;) {
      if (left < 0) return true;
      if (left == 0) return false;
      if (left_.compare_exchange_weak(left, left - 1)) return true;
    }
  }

 private:
  std::atomic<long> left_{-1};
};

}  // namespace tamblin::common
