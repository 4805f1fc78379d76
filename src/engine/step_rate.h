#pragma once

#include <cstdint>
#include <deque>

namespace tamblin::engine {

// The rate at which steps start, measured over the last second of a millisecond clock.
class StepRate {
 public:
  // A step started at `now_ms`.
  void Record(std::uint32_t now_ms);
  // Steps per second among the steps that started within the last 1000 ms before `now_ms`: the
  // number of intervals between them over the time they span, so a steady pace reads the same
  // just before and just after a step. One such step reads 1, none 0.
  double PerSecond(std::uint32_t now_ms);
  void Clear() { starts_.clear(); }

 private:
  void DropOlderThanASecond(std::uint32_t now_ms);

  std::deque<std::uint32_t> starts_;
};

// The rate of the playback's steps: Tick records every step, the status strip reads it.
extern StepRate step_rate;

}  // namespace tamblin::engine
