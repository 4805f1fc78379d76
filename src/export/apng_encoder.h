#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "export/animation_format.h"
#include "export/frame_canvas.h"
#include "export/pixel_content.h"
#include "export/png_image_data.h"
#include "sprite/rectangles.h"

namespace tamblin::common {
class ReplacingFile;
}

namespace tamblin::export_ {

// Writes an animated PNG (APNG) that loops for ever, frame by frame as they come:
//
//   ApngEncoder apng;
//   apng.Begin(format, &error);
//   for each frame: apng.AddFrame({pixels, stride, wait_ms, changed_rect}, &error);
//   apng.Finish(&bytes, &error);       or  apng.Finish(replacing_file, &error);
//
// The first frame is the default image (IDAT), so a viewer without APNG shows it. Each later
// frame stores only the rectangle in which it differs from the one before, replacing it there
// (dispose none, blend source); a frame alike to the one before adds its wait to that one's.
// Each wait is kept to the millisecond (apng_delay.h). Indexed frames become a palette PNG
// (PLTE up to the highest index used, tRNS when the format names a transparent index that is
// used), 0x00RRGGBB frames an RGB PNG, 0xAARRGGBB frames an RGB PNG, or an RGBA one as soon as
// any pixel is less than opaque.
//
// The frames are compressed as they arrive; the file is put together by Finish, because acTL,
// before the first frame, counts them. Every call returns false with `error` set when it
// fails; after a failure the encoder takes nothing until the next Begin.
class ApngEncoder {
 public:
  ApngEncoder() = default;
  ~ApngEncoder();
  ApngEncoder(const ApngEncoder&) = delete;
  ApngEncoder& operator=(const ApngEncoder&) = delete;

  bool Begin(const AnimationFormat& format, std::string* error);
  bool AddFrame(const AnimationFrame& frame, std::string* error);
  // The whole file, after at least one frame; the encoder is then ready for the next Begin.
  bool Finish(std::vector<std::uint8_t>* file, std::string* error);
  // The same, written into an opened file that the caller commits.
  bool Finish(common::ReplacingFile& file, std::string* error);

  // Frames stored so far: frames alike to the one before them are not counted.
  std::size_t frame_count() const { return frames_.size(); }

 private:
  struct StoredFrame {
    sprite::Rect rect;
    std::vector<std::uint8_t> stream;  // zlib stream of the rectangle's filtered rows
    std::uint64_t wait_ms;
    // The canvas's top-left pixel once the frame is shown, for repeats of it (long waits).
    std::uint32_t corner;
  };

  bool Add(const AnimationFrame& frame, std::string* error);
  bool Assemble(std::vector<std::uint8_t>* file, std::string* error);
  bool WidenToRgba(std::string* error);
  bool Fail(std::string* error, std::string text);

  bool open_ = false;
  AnimationFormat format_;
  FrameCanvas canvas_;
  PngImageData image_data_;
  std::vector<StoredFrame> frames_;
  PixelContent content_;
};

}  // namespace tamblin::export_
