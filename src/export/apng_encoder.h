#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "export/animation_format.h"
#include "export/apng_pixels.h"
#include "export/frame_canvas.h"
#include "png/png_image_data.h"
#include "sprite/rectangles.h"

struct libdeflate_decompressor;

namespace tamblin::common {
class WorkerPool;
}  // namespace tamblin::common

namespace tamblin::export_ {

// Writes an animated PNG (APNG) that loops for ever, frame by frame as they come:
//
//   ApngEncoder apng;
//   apng.Begin(format, &error);
//   for each frame: apng.AddFrame({pixels, stride, wait_ms, changed_rect}, &error);
//   apng.Finish(&bytes, &error);
//
// The first frame is the default image (IDAT), so a viewer without APNG shows it. A frame alike
// to the one before adds its wait to that one's; each wait is kept to the millisecond
// (apng_delay.h). Every later frame stores only the smallest rectangle in which it differs from
// what it is drawn onto, and that is the better of two canvases: the frame before (which then
// stays, dispose op "none"), or what the frame before was itself drawn onto (dispose op
// "previous" puts it back once the frame before has been shown). A sprite moving over a still
// background thus stores each position once, not the old and the new position together.
// Inside the rectangle, pixels that stay as they were are marked so ("over", apng_pixels.h)
// wherever the colour type allows it and that makes the frame smaller than it is as it is. Indexed
// frames become a palette PNG, 0x00RRGGBB frames an RGB PNG, 0xAARRGGBB frames an RGB PNG or, as
// soon as any pixel is less than opaque, an RGBA one.
//
// The ways of storing a frame are compared by their size under a quick compression; the one
// kept is then compressed hard, on a few threads of the encoder's own while the next frames
// are played and compared. The file does not depend on the number of threads. Palette rows take the
// fewest bits a pixel (1, 2, 4 or 8) that hold the palette so far; when it outgrows them, the
// frames stored so far are written again. The frames are compressed as they arrive; the file is put
// together by Finish, because acTL, before the first frame, counts them. Every call returns false
// with `error` set when it fails; after a failure the encoder takes nothing until the next Begin.
class ApngEncoder {
 public:
  // How a true-colour animation is stored until a frame asks for more: RGB, or RGBA from the
  // first frame on (larger for the first frame, but later frames can then leave every pixel
  // that stays as it was, which pays where a sprite moves over a detailed background).
  enum class TrueColour { kRgb, kRgba };

  // 0 threads: as many as the processor runs at once (common::WorkerPool).
  explicit ApngEncoder(unsigned threads = 0, TrueColour true_colour = TrueColour::kRgb);
  ~ApngEncoder();
  ApngEncoder(const ApngEncoder&) = delete;
  ApngEncoder& operator=(const ApngEncoder&) = delete;

  bool Begin(const AnimationFormat& format, std::string* error);
  bool AddFrame(const AnimationFrame& frame, std::string* error);
  // The whole file, after at least one frame; the encoder is then ready for the next Begin.
  bool Finish(std::vector<std::uint8_t>* file, std::string* error);

  // Frames stored so far: frames alike to the one before them are not counted.
  std::size_t frame_count() const { return frames_.size(); }

 private:
  struct StoredFrame {
    sprite::Rect rect;
    // zlib stream of the rectangle's filtered rows, in the colour type and bit depth the
    // stored frames have (stored_colour_, stored_depth_). Written by a worker: read only once
    // the pool has been waited for.
    std::vector<std::uint8_t> stream;
    std::uint64_t wait_ms;
    std::uint8_t dispose_op;
    std::uint8_t blend_op;
    bool unfiltered;  // filter type 0 on every row (PngImageData)
    // RGB files: the top-left pixel once the frame is shown, for repeats of it (long waits).
    std::uint8_t corner[3];
  };

  // One way of storing a frame: drawn onto the canvas `base`, within `rect`.
  struct Candidate {
    sprite::Rect rect;
    std::vector<std::uint8_t> rows;    // the rectangle's PNG row bytes, one index a byte
    std::vector<std::uint8_t> stream;  // compressed by the quick compressor, to compare
    std::uint8_t blend_op = 0;
    bool unfiltered = false;
  };

  bool Add(const AnimationFrame& frame, std::string* error);
  bool Store(const AnimationFrame& frame, const FrameCanvas& base, const sprite::Rect& rect,
             Candidate* candidate, std::string* error);
  bool Compare(const sprite::Rect& rect, const std::vector<std::uint8_t>& rows,
               std::vector<std::uint8_t>* stream, std::string* error, int depth = 0,
               bool unfiltered = false);
  // The same, for true-colour rows also without filters; `unfiltered` tells which is smaller,
  // and `stream` holds that one.
  bool CompareFilters(const sprite::Rect& rect, const std::vector<std::uint8_t>& rows,
                      std::vector<std::uint8_t>* stream, bool* unfiltered, std::string* error);
  bool Recode(std::string* error);
  // Hands the rows of frames_[index] to a worker, which compresses them into its stream. A
  // worker never indexes frames_, which the owner's thread grows meanwhile.
  void Compress(std::size_t index, std::vector<std::uint8_t> rows, png::PngColour colour, int depth,
                bool unfiltered);
  void RecodeFrame(std::size_t worker, std::size_t index, StoredFrame* stored,
                   png::PngColour colour, int depth);
  // The worker's compressor at the level for frames_[index]; null when it cannot be made.
  png::PngImageData* StoredData(std::size_t worker, std::size_t index);
  // Every frame's stream complete; false with `error` set when a worker failed.
  bool Collect(std::string* error);
  bool Assemble(std::vector<std::uint8_t>* file, std::string* error);
  bool Fail(std::string* error, std::string text);

  bool open_ = false;
  AnimationFormat format_;
  ApngPixels pixels_;
  FrameCanvas shown_;  // the last frame handed in
  FrameCanvas under_;  // what the last stored frame was drawn onto
  png::PngColour stored_colour_ = png::PngColour::kRgb;
  int stored_depth_ = 8;
  // Palette frames below 8 bits a pixel: their sizes under the quick compression as they are
  // and at 8 bits. Fewer bits are not always smaller: pixels in pairs (a picture zoomed twice)
  // pack into one byte each, but runs of odd lengths pack into bytes that repeat less.
  std::uint64_t packed_size_ = 0;
  std::uint64_t whole_size_ = 0;
  // Measured on the sample animations (a whole export, against ffmpeg's time for the same
  // frames): comparing at level 6 and storing at 10 gave files within a few per cent of doing
  // both at 10 in well under half the time; comparing at 10 saves 1 to 2 per cent more for
  // five to ten times the time. With the later frames compressed on the workers, level 12 for
  // them costs little time (a 480-frame export of 640 x 480 at 0.12 to 0.22 of ffmpeg's time)
  // and saves 1 to 8 per cent over 10 and 11. The first frame is the whole picture and, for a
  // short animation over a background, 90 per cent of the file and of the time: at 11 it
  // saves 2 to 4 per cent for 1.5 times the time (0.51 of ffmpeg's), at 12 6 per cent for
  // three times; it stays at 10.
  static constexpr int kFirstLevel = 10;
  static constexpr int kLaterLevel = 12;
  static constexpr int kQuickLevel = 6;
  png::PngImageData image_data_{kFirstLevel};  // the repeats of long waits
  png::PngImageData quick_data_{kQuickLevel};  // what the ways of storing a frame are compared by
  std::vector<std::uint8_t> source_rows_;      // a frame drawn "source", to compare
  std::vector<std::uint8_t> source_stream_;
  std::vector<std::uint8_t> unfiltered_stream_;
  // A deque: a worker writes into a frame's stream while later frames are added.
  std::deque<StoredFrame> frames_;

  // What each worker keeps from task to task, touched only by that worker.
  struct DecompressorFree {
    void operator()(libdeflate_decompressor* decompressor) const;
  };
  struct WorkerState {
    // at the first frame's level and the later frames', each made on first use
    std::array<std::unique_ptr<png::PngImageData>, 2> compressors;
    std::unique_ptr<libdeflate_decompressor, DecompressorFree> decompressor;
  };
  unsigned threads_;
  TrueColour true_colour_;
  std::vector<WorkerState> workers_;
  // Set by a worker whose compressor failed or could not be made, or whose frame could not be
  // read back.
  enum class WorkerFailure : int { kNone, kCompressor, kNoMemory, kReadBack };
  std::atomic<WorkerFailure> worker_failure_{WorkerFailure::kNone};
  // Last: its threads end before what their tasks use goes.
  std::unique_ptr<common::WorkerPool> pool_;
};

}  // namespace tamblin::export_
