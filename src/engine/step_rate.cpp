#include "engine/step_rate.h"

namespace tamblin::engine {

StepRate step_rate;

namespace {
// A bound on what is kept when steps take no time at all, far above any rate that is drawn.
constexpr std::size_t kMaxKept = 1 << 20;
}  // namespace

void StepRate::Record(std::uint32_t now_ms) {
  DropOlderThanASecond(now_ms);
  if (starts_.size() >= kMaxKept) starts_.pop_front();
  starts_.push_back(now_ms);
}

double StepRate::PerSecond(std::uint32_t now_ms) {
  DropOlderThanASecond(now_ms);
  if (starts_.size() < 2) return static_cast<double>(starts_.size());
  // Unsigned differences: the clock wraps every 49 days.
  const std::uint32_t span = starts_.back() - starts_.front();
  const double intervals = static_cast<double>(starts_.size() - 1);
  return intervals * 1000.0 / (span > 0 ? span : 1);
}

void StepRate::DropOlderThanASecond(std::uint32_t now_ms) {
  while (!starts_.empty() && now_ms - starts_.front() >= 1000) starts_.pop_front();
}

}  // namespace tamblin::engine
