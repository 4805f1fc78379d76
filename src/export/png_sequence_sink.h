#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "export/frame_sink.h"

namespace tamblin::export_ {

// A folder of pictures, one for each frame: tick-0000.png, tick-0001.png, ... (more digits
// from 10,000 on), every one an RGB PNG of exactly the colours shown, and ticks.json, which
// lists them in order with the wait of each in milliseconds:
//
//   {"ticks": [{"file": "tick-0000.png", "duration": 100}, ...]}
//
// The folder is made when it is not there. Each file is written whole beside its name and
// renamed over it; ticks.json comes last, once every picture is in place, and then the pictures
// an earlier export left beyond the new last one are removed, so that the folder holds one
// whole set.
class PngSequenceSink : public FrameSink {
 public:
  explicit PngSequenceSink(std::string folder) : folder_(std::move(folder)) {}

  bool Begin(const AnimationFormat& format, std::string* error) override;
  bool AddFrame(const AnimationFrame& frame, std::string* error) override;
  bool Finish(std::string* error) override;

  // The name of the picture of frame `index`, and whether `name` is one of the names this sink
  // writes (a picture's or ticks.json).
  static std::string PictureName(std::size_t index);
  static bool IsOwnName(const std::string& name);

 private:
  bool Write(const std::string& name, const void* bytes, std::size_t size, std::string* error);

  std::string folder_;
  AnimationFormat format_;
  AnimationFormat rgb_format_;
  std::vector<std::uint32_t> rgb_;  // one frame as 0x00RRGGBB words
  std::vector<std::uint32_t> colours_;
  std::vector<std::uint32_t> waits_;
  bool open_ = false;
};

}  // namespace tamblin::export_
