#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "export/animation_format.h"

struct WebPAnimEncoder;

namespace tamblin::export_ {

// The lossless effort when none is asked for: libwebp's own default.
inline constexpr int kDefaultWebpQuality = 75;

// Writes an animated WebP that loops for ever, through libwebp's animation encoder, frame by
// frame as they come, with the calls of ApngEncoder:
//
//   WebpAnimationEncoder webp(quality);
//   webp.Begin(format, &error);
//   for each frame: webp.AddFrame({pixels, stride, wait_ms, changed_rect}, &error);
//   webp.Finish(&bytes, &error);
//
// Every frame is lossless and exact (the colour under a transparent pixel is kept too);
// `quality` 0..100 is the effort spent on making it small. libwebp finds the changed
// rectangles and merges alike frames itself; the changed rectangle of a frame only spares the
// conversion of the pixels outside it. Each frame starts at the sum of the waits before it in
// milliseconds, so the whole animation may last up to 2^31 - 1 ms (about 24 days). An
// animation of one picture may come out as a still WebP when libwebp finds that smaller: the
// same picture, without a time. Every call
// returns false with `error` set when it fails; after a failure the encoder takes nothing
// until the next Begin.
class WebpAnimationEncoder {
 public:
  explicit WebpAnimationEncoder(int quality = kDefaultWebpQuality);
  ~WebpAnimationEncoder();
  WebpAnimationEncoder(const WebpAnimationEncoder&) = delete;
  WebpAnimationEncoder& operator=(const WebpAnimationEncoder&) = delete;

  bool Begin(const AnimationFormat& format, std::string* error);
  bool AddFrame(const AnimationFrame& frame, std::string* error);
  // The whole file, after at least one frame; the encoder is then ready for the next Begin.
  bool Finish(std::vector<std::uint8_t>* file, std::string* error);

 private:
  void Convert(const AnimationFrame& frame, std::int32_t x, std::int32_t y, std::int32_t w,
               std::int32_t h);
  bool AddCanvas(std::int64_t timestamp, std::string* error);
  bool ShowUntil(std::int64_t end, std::string* error);
  bool Fail(std::string* error, std::string text);
  void Close();

  int quality_;
  WebPAnimEncoder* encoder_ = nullptr;
  AnimationFormat format_;
  std::vector<std::uint32_t> argb_;  // the frame as libwebp takes it, 0xAARRGGBB
  std::uint32_t colours_[256] = {};  // indexed frames: each index as 0xAARRGGBB
  std::int64_t shown_at_ = 0;        // when the canvas last went to libwebp
  std::int64_t next_start_ = 0;      // when the next frame starts
  bool any_frame_ = false;
};

}  // namespace tamblin::export_
