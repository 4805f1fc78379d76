#pragma once

#include <cstdint>
#include <string>

#include "export/animation_format.h"

namespace tamblin::export_ {

// Where the frames of an export go, one after another, in one format: an animation file, or a
// folder of pictures.
//
//   sink.Begin(format, &error);
//   for each frame: sink.AddFrame({pixels, stride, wait_ms, changed_rect}, &error);
//   sink.Finish(&error);
//
// Each frame is the picture as it is shown, its wait in milliseconds and, when the caller knows
// it, the rectangle in which it may differ from the frame before. What a sink writes is put in
// place whole: a file appears or is replaced only when it is complete, and a sink that fails
// or goes away before Finish leaves no part of a file behind. Every call returns false with
// `error` set when it fails; the sink then takes nothing more.
class FrameSink {
 public:
  virtual ~FrameSink() = default;
  virtual bool Begin(const AnimationFormat& format, std::string* error) = 0;
  virtual bool AddFrame(const AnimationFrame& frame, std::string* error) = 0;
  virtual bool Finish(std::string* error) = 0;
  // How many frames the format could not hold in all their colours and were written with
  // fewer; none for a format that keeps every colour.
  virtual std::int64_t reduced_frames() const { return 0; }
};

}  // namespace tamblin::export_
