#pragma once

#include <cstdint>
#include <string>

#include "common/replacing_file.h"
#include "export/frame_sink.h"

struct GifFileType;

namespace tamblin::export_ {

// An animated GIF that loops forever, through giflib, every frame a full picture. Indexed
// frames share one global 256-colour table (the format's palette). A true-colour frame (kRgb32)
// brings a local table of its own colours, exact when it has at most 256; one with more is
// reduced to 256 by median cut (median_cut.h), each pixel shown in the nearest of them, and
// counted in reduced_frames(). GIF counts a frame's delay in hundredths of a second, and
// viewers show one of 10 ms or less as 100 ms: each wait is rounded to the nearest 10 ms, and
// at least 20 ms. A GIF has no soft alpha: kArgb32 frames are refused.
class GifSink : public FrameSink {
 public:
  explicit GifSink(std::string path) : path_(std::move(path)) {}
  ~GifSink() override;
  GifSink(const GifSink&) = delete;
  GifSink& operator=(const GifSink&) = delete;

  bool Begin(const AnimationFormat& format, std::string* error) override;
  bool AddFrame(const AnimationFrame& frame, std::string* error) override;
  bool Finish(std::string* error) override;
  std::int64_t reduced_frames() const override { return reduced_frames_; }

 private:
  void Close();
  bool AddTrueColourFrame(const AnimationFrame& frame, std::string* error);

  std::string path_;
  common::ReplacingFile file_;
  GifFileType* gif_ = nullptr;
  AnimationFormat format_;
  std::int64_t reduced_frames_ = 0;
};

// A wait of `ms` milliseconds as a GIF delay: hundredths of a second, to the nearest, at least
// 2 (20 ms), at most what the 16-bit field holds.
int GifDelay(std::uint32_t ms);

}  // namespace tamblin::export_
