#include "export/apng_encoder.h"

#include <libdeflate.h>

#include <algorithm>
#include <memory>
#include <new>
#include <span>
#include <utility>

#include "common/worker_pool.h"
#include "export/apng_delay.h"
#include "export/png_row_bytes.h"
#include "png/palette_bit_depth.h"
#include "png/png_chunk_payloads.h"
#include "png/png_chunk_stream.h"
#include "png/png_file_parts.h"
#include "png/png_unfilter.h"
#include "sprite/surface_clip.h"

namespace tamblin::export_ {

namespace {

// The format's numbers are at most 2^31 - 1; sequence numbers and frame counts too.
constexpr std::uint64_t kLargestPngNumber = 0x7fffffff;

constexpr std::uint8_t kDisposeNone = 0;
constexpr std::uint8_t kDisposePrevious = 2;
constexpr std::uint8_t kBlendSource = 0;
constexpr std::uint8_t kBlendOver = 1;

// Parts of a stream when each chunk holds at most `room` bytes of it; an empty stream still
// takes one chunk.
std::uint64_t PartsOf(std::size_t size, std::size_t room) {
  return size == 0 ? 1 : (size + room - 1) / room;
}

// The smallest rectangle holding both.
sprite::Rect Union(const sprite::Rect& a, const sprite::Rect& b) {
  const std::int32_t left = std::min(a.x, b.x);
  const std::int32_t top = std::min(a.y, b.y);
  return {left, top, std::max(a.x + a.w, b.x + b.w) - left, std::max(a.y + a.h, b.y + b.h) - top};
}

}  // namespace

void ApngEncoder::DecompressorFree::operator()(libdeflate_decompressor* decompressor) const {
  libdeflate_free_decompressor(decompressor);
}

ApngEncoder::ApngEncoder(unsigned threads, TrueColour true_colour)
    : threads_(threads), true_colour_(true_colour) {}

ApngEncoder::~ApngEncoder() {
  if (pool_) pool_->Cancel();
}

bool ApngEncoder::Fail(std::string* error, std::string text) {
  open_ = false;
  if (pool_) pool_->Cancel();
  frames_.clear();
  *error = std::move(text);
  return false;
}

bool ApngEncoder::Begin(const AnimationFormat& format, std::string* error) {
  if (pool_) pool_->Cancel();
  frames_.clear();
  open_ = false;
  if (!CheckAnimationFormat(format, error)) return false;
  if (!image_data_.ok() || !quick_data_.ok()) {
    return Fail(error, "not enough memory for the compressor");
  }
  worker_failure_ = WorkerFailure::kNone;
  try {
    if (!pool_) {
      auto pool = std::make_unique<common::WorkerPool>(threads_);
      workers_.resize(pool->size());
      pool_ = std::move(pool);
    }
    shown_.Reset(format.width, format.height, format.form);
    under_.Reset(format.width, format.height, format.form);
  } catch (const std::bad_alloc&) {
    return Fail(error, "not enough memory for a picture of this size");
  }
  format_ = format;
  pixels_.Reset(format, true_colour_ == TrueColour::kRgba);
  stored_colour_ = pixels_.colour();
  stored_depth_ = pixels_.bit_depth();
  packed_size_ = 0;
  whole_size_ = 0;
  open_ = true;
  return true;
}

bool ApngEncoder::AddFrame(const AnimationFrame& frame, std::string* error) {
  if (!open_) return Fail(error, "no animation has been begun");
  if (!CheckAnimationFrame(format_, frame, error)) return Fail(error, *error);
  try {
    return Add(frame, error);
  } catch (const std::bad_alloc&) {
    return Fail(error, "not enough memory for the frames");
  }
}

bool ApngEncoder::Store(const AnimationFrame& frame, const FrameCanvas& base,
                        const sprite::Rect& rect, Candidate* candidate, std::string* error) {
  const FrameCanvas* under = frames_.empty() ? nullptr : &base;
  ApngPixels::Built built = pixels_.Rows(frame, under, rect, &candidate->rows);
  if (built == ApngPixels::Built::kNeedsRgba) {
    pixels_.WidenToRgba();
    if (!Recode(error)) return false;
    built = pixels_.Rows(frame, under, rect, &candidate->rows);
  }
  candidate->rect = rect;
  candidate->blend_op = built == ApngPixels::Built::kOver ? kBlendOver : kBlendSource;
  // The first frame has nothing to be compared with, but its rows may be filtered or not.
  if (frames_.empty()) {
    return pixels_.colour() == png::PngColour::kPalette ||
           CompareFilters(rect, candidate->rows, &candidate->stream, &candidate->unfiltered, error);
  }
  if (!CompareFilters(rect, candidate->rows, &candidate->stream, &candidate->unfiltered, error)) {
    return false;
  }
  if (built != ApngPixels::Built::kOver) return true;
  // Marking the pixels that stay is not always smaller: a sprite that changes in scattered
  // pixels over a flat background (a figure that walks on the spot) keeps its long runs of one
  // colour only as it is. Both are compressed, the smaller is kept.
  pixels_.Rows(frame, under, rect, &source_rows_, false);
  bool source_unfiltered = false;
  if (!CompareFilters(rect, source_rows_, &source_stream_, &source_unfiltered, error)) {
    return false;
  }
  if (source_stream_.size() < candidate->stream.size()) {
    candidate->rows.swap(source_rows_);
    candidate->stream.swap(source_stream_);
    candidate->blend_op = kBlendSource;
    candidate->unfiltered = source_unfiltered;
  }
  return true;
}

png::PngImageData* ApngEncoder::StoredData(std::size_t worker, std::size_t index) {
  const int level = index == 0 ? kFirstLevel : kLaterLevel;
  std::unique_ptr<png::PngImageData>& data = workers_[worker].compressors[index == 0 ? 0 : 1];
  if (!data) data = std::make_unique<png::PngImageData>(level);
  if (!data->ok()) {
    worker_failure_ = WorkerFailure::kNoMemory;
    return nullptr;
  }
  return data.get();
}

void ApngEncoder::Compress(std::size_t index, std::vector<std::uint8_t> rows, png::PngColour colour,
                           int depth, bool unfiltered) {
  StoredFrame* stored = &frames_[index];
  const std::size_t row_bytes = static_cast<std::size_t>(stored->rect.w) *
                                static_cast<std::size_t>(png::PngPixelBytes(colour));
  const std::int32_t count = stored->rect.h;
  pool_->Submit([this, stored, index, rows = std::move(rows), row_bytes, count, colour, depth,
                 unfiltered](std::size_t worker) {
    png::PngImageData* data = StoredData(worker, index);
    if (data != nullptr &&
        !data->Encode(rows.data(), static_cast<std::int64_t>(row_bytes), row_bytes, count, colour,
                      &stored->stream, depth, unfiltered)) {
      worker_failure_ = WorkerFailure::kCompressor;
    }
  });
}

bool ApngEncoder::Collect(std::string* error) {
  pool_->Wait();
  switch (worker_failure_.load()) {
    case WorkerFailure::kNone:
      return true;
    case WorkerFailure::kCompressor:
      return Fail(error, "the compressor failed");
    case WorkerFailure::kNoMemory:
      return Fail(error, "not enough memory for the compressor");
    case WorkerFailure::kReadBack:
      return Fail(error, "a stored frame could not be read back");
  }
  return Fail(error, "the compressor failed");
}

bool ApngEncoder::Compare(const sprite::Rect& rect, const std::vector<std::uint8_t>& rows,
                          std::vector<std::uint8_t>* stream, std::string* error, int depth,
                          bool unfiltered) {
  const std::size_t row_bytes = static_cast<std::size_t>(rect.w) *
                                static_cast<std::size_t>(png::PngPixelBytes(pixels_.colour()));
  if (!quick_data_.Encode(rows.data(), static_cast<std::int64_t>(row_bytes), row_bytes, rect.h,
                          pixels_.colour(), stream, depth > 0 ? depth : pixels_.bit_depth(),
                          unfiltered)) {
    return Fail(error, "the compressor failed");
  }
  return true;
}

// Measured on the true-colour samples (a sprite drawn in flat colours over a picture or a
// backdrop): the frames without filters are 20 to 27 per cent smaller than with the filter
// chosen per row, the first frame over a photograph is smaller with it; each frame takes the
// smaller.
bool ApngEncoder::CompareFilters(const sprite::Rect& rect, const std::vector<std::uint8_t>& rows,
                                 std::vector<std::uint8_t>* stream, bool* unfiltered,
                                 std::string* error) {
  *unfiltered = false;
  if (!Compare(rect, rows, stream, error)) return false;
  if (pixels_.colour() == png::PngColour::kPalette) return true;
  if (!Compare(rect, rows, &unfiltered_stream_, error, 0, true)) return false;
  if (unfiltered_stream_.size() < stream->size()) {
    stream->swap(unfiltered_stream_);
    *unfiltered = true;
  }
  return true;
}

bool ApngEncoder::Add(const AnimationFrame& frame, std::string* error) {
  const sprite::Rect whole{0, 0, format_.width, format_.height};
  Candidate chosen;
  bool put_back = false;
  sprite::Rect changed = whole;
  if (frames_.empty()) {
    if (!Store(frame, shown_, whole, &chosen, error)) return false;
  } else {
    // Only inside the caller's rectangle can the frame differ from the one before.
    sprite::Rect hint = whole;
    if (frame.changed) {
      const sprite::SurfaceClip clip =
          sprite::ClipToSurface(frame.changed->x, frame.changed->y, frame.changed->w,
                                frame.changed->h, format_.width, format_.height);
      hint = clip.visible ? sprite::Rect{clip.x, clip.y, clip.w, clip.h} : sprite::Rect{};
    }
    const std::optional<sprite::Rect> differs =
        hint.w > 0 ? shown_.ChangedRect(frame, hint) : std::nullopt;
    if (!differs) {
      frames_.back().wait_ms += frame.wait_ms;
      return true;
    }
    changed = *differs;
    StoredFrame& last = frames_.back();
    const png::PngColour colour = pixels_.colour();
    if (!Store(frame, shown_, changed, &chosen, error)) return false;
    // The other way: the frame before is put back once shown (never the first frame, which
    // has nothing under it, nor one shown in several pieces, whose last piece would be).
    if (frames_.size() >= 2 && ApngDelays(last.wait_ms).size() == 1) {
      // Outside the hint the frame is the frame before, which is what that one was drawn onto
      // outside its own rectangle.
      const sprite::Rect search = hint.w > 0 ? Union(hint, last.rect) : last.rect;
      const sprite::Rect rect =
          under_.ChangedRect(frame, search).value_or(sprite::Rect{0, 0, 1, 1});
      Candidate other;
      if (!Store(frame, under_, rect, &other, error)) return false;
      // Widening to RGBA while trying the other way leaves the first one in the old colour.
      if (pixels_.colour() != colour && !Store(frame, shown_, changed, &chosen, error)) {
        return false;
      }
      if (other.stream.size() < chosen.stream.size()) {
        chosen = std::move(other);
        put_back = true;
      }
    }
    last.dispose_op = put_back ? kDisposePrevious : kDisposeNone;
    // What the next frame may be drawn onto besides this one: what this one is drawn onto.
    if (!put_back) under_.Take(shown_.View(), last.rect);
  }
  shown_.Take(frame, changed);

  // The palette may have outgrown the bit depth of the frames stored so far.
  if (pixels_.bit_depth() != stored_depth_ && !Recode(error)) return false;
  if (stored_depth_ < 8) {
    if (!Compare(chosen.rect, chosen.rows, &source_stream_, error, stored_depth_)) return false;
    packed_size_ += source_stream_.size();
    if (!Compare(chosen.rect, chosen.rows, &source_stream_, error, 8)) return false;
    whole_size_ += source_stream_.size();
  }
  StoredFrame stored{chosen.rect,       {}, frame.wait_ms, kDisposeNone, chosen.blend_op,
                     chosen.unfiltered, {}};
  if (format_.form != PixelForm::kIndexed8) {
    const std::uint32_t word = PixelWord(shown_.pixels(), 0);
    stored.corner[0] = static_cast<std::uint8_t>(word >> 16);
    stored.corner[1] = static_cast<std::uint8_t>(word >> 8);
    stored.corner[2] = static_cast<std::uint8_t>(word);
  }
  frames_.push_back(std::move(stored));
  Compress(frames_.size() - 1, std::move(chosen.rows), pixels_.colour(), stored_depth_,
           chosen.unfiltered);
  return true;
}

// Writes the frames stored so far again in the colour type and bit depth of the pixels now:
// each stream is inflated, unfiltered, unpacked, converted and compressed again, a frame a task.
bool ApngEncoder::Recode(std::string* error) {
  if (!Collect(error)) return false;
  const png::PngColour colour = pixels_.colour();
  const int depth = pixels_.bit_depth();
  for (std::size_t i = 0; i < frames_.size(); ++i) {
    StoredFrame* stored = &frames_[i];
    pool_->Submit([this, i, stored, colour, depth](std::size_t worker) {
      RecodeFrame(worker, i, stored, colour, depth);
    });
  }
  if (!Collect(error)) return false;
  stored_colour_ = colour;
  stored_depth_ = depth;
  return true;
}

void ApngEncoder::RecodeFrame(std::size_t worker, std::size_t index, StoredFrame* stored,
                              png::PngColour colour, int depth) {
  std::unique_ptr<libdeflate_decompressor, DecompressorFree>& decompressor =
      workers_[worker].decompressor;
  if (!decompressor) decompressor.reset(libdeflate_alloc_decompressor());
  if (!decompressor) {
    worker_failure_ = WorkerFailure::kNoMemory;
    return;
  }
  const std::size_t old_bytes = static_cast<std::size_t>(png::PngPixelBytes(stored_colour_));
  const std::size_t pixels_a_row = static_cast<std::size_t>(stored->rect.w);
  const std::size_t row_bytes = stored_colour_ == png::PngColour::kPalette
                                    ? png::PackedRowBytes(stored->rect.w, stored_depth_)
                                    : old_bytes * pixels_a_row;
  const std::size_t count = static_cast<std::size_t>(stored->rect.h);
  const std::size_t size = (row_bytes + 1) * count;
  // One byte more: unfiltering three-byte pixels in place reads the byte after the last row.
  std::vector<std::uint8_t> filtered(size + 1, 0);
  std::size_t got = 0;
  if (libdeflate_zlib_decompress(decompressor.get(), stored->stream.data(), stored->stream.size(),
                                 filtered.data(), size, &got) != LIBDEFLATE_SUCCESS ||
      got != size) {
    worker_failure_ = WorkerFailure::kReadBack;
    return;
  }
  const std::size_t new_row = pixels_a_row * static_cast<std::size_t>(png::PngPixelBytes(colour));
  std::vector<std::uint8_t> indices(stored_colour_ == png::PngColour::kPalette ? pixels_a_row : 0);
  std::vector<std::uint8_t> rows(new_row * count);
  const std::uint8_t* prior = nullptr;
  for (std::size_t y = 0; y < count; ++y) {
    std::uint8_t* row = filtered.data() + y * (row_bytes + 1);
    const std::size_t filter_bpp = stored_colour_ == png::PngColour::kPalette ? 1 : old_bytes;
    if (!png::UnfilterRow(row[0], row + 1, row + 1, prior, row_bytes, filter_bpp)) {
      worker_failure_ = WorkerFailure::kReadBack;
      return;
    }
    prior = row + 1;
    const std::uint8_t* pixels = row + 1;
    if (stored_colour_ == png::PngColour::kPalette) {
      png::UnpackIndices(row + 1, stored->rect.w, stored_depth_, indices.data());
      pixels = indices.data();
    }
    std::uint8_t* out = rows.data() + y * new_row;
    if (colour == stored_colour_) {
      std::copy_n(pixels, new_row, out);
    } else {
      pixels_.OldRowToRgba(pixels, stored->rect.w, out);
    }
  }
  png::PngImageData* data = StoredData(worker, index);
  if (data != nullptr &&
      !data->Encode(rows.data(), static_cast<std::int64_t>(new_row), new_row, stored->rect.h,
                    colour, &stored->stream, depth, stored->unfiltered)) {
    worker_failure_ = WorkerFailure::kCompressor;
  }
}

bool ApngEncoder::Assemble(std::vector<std::uint8_t>* file, std::string* error) {
  const png::PngColour colour = pixels_.colour();
  // Counted first: acTL, at the start, holds the number of frames.
  std::uint64_t frame_controls = 0;
  std::uint64_t sequence_numbers = 0;
  for (std::size_t i = 0; i < frames_.size(); ++i) {
    const std::uint64_t pieces = ApngDelays(frames_[i].wait_ms).size();
    frame_controls += pieces;
    sequence_numbers += 2 * pieces - 1;
    if (i > 0) {
      sequence_numbers += PartsOf(frames_[i].stream.size(), png::PngChunkStream::kMaxChunkData - 4);
    }
  }
  if (frame_controls > kLargestPngNumber || sequence_numbers > kLargestPngNumber) {
    return Fail(error, "the animation has more frames than an APNG file can count");
  }

  png::PngChunkStream png;
  const std::uint8_t entry_0_transparent[1] = {0};
  png::AppendPngHeader(format_.width, format_.height, colour, pixels_.PaletteEntries(),
                       entry_0_transparent, &png, stored_depth_);
  png.Append("acTL", png::ActlData(static_cast<std::uint32_t>(frame_controls), 0));

  std::uint32_t sequence = 0;
  const auto control = [&](const sprite::Rect& rect, const ApngDelay& delay, std::uint8_t dispose,
                           std::uint8_t blend) {
    png.Append(
        "fcTL",
        png::FctlData({sequence++, static_cast<std::uint32_t>(rect.w),
                       static_cast<std::uint32_t>(rect.h), static_cast<std::uint32_t>(rect.x),
                       static_cast<std::uint32_t>(rect.y), delay.num, delay.den, dispose, blend}));
  };
  const auto frame_data = [&](std::span<const std::uint8_t> stream) {
    const std::size_t room = png::PngChunkStream::kMaxChunkData - 4;
    std::size_t at = 0;
    do {
      const std::size_t part = std::min(room, stream.size() - at);
      png.Append("fdAT", stream.subspan(at, part), png::FdatPrefix(sequence++));
      at += part;
    } while (at < stream.size());
  };
  std::vector<std::uint8_t> repeat_stream;
  for (std::size_t i = 0; i < frames_.size(); ++i) {
    const StoredFrame& stored = frames_[i];
    const std::vector<ApngDelay> delays = ApngDelays(stored.wait_ms);
    control(stored.rect, delays[0], stored.dispose_op, stored.blend_op);
    if (i == 0) {
      png::AppendIdat(stored.stream, &png);
    } else {
      frame_data(stored.stream);
    }
    if (delays.size() == 1) continue;
    // The rest of a long wait: one pixel drawn again as it is, in the top-left corner.
    const bool over = colour != png::PngColour::kRgb;
    const std::span<const std::uint8_t> pixel =
        over ? pixels_.Unchanged() : std::span<const std::uint8_t>(stored.corner);
    if (!image_data_.Encode(pixel.data(), static_cast<std::int64_t>(pixel.size()), pixel.size(), 1,
                            colour, &repeat_stream, stored_depth_)) {
      return Fail(error, "the compressor failed");
    }
    for (std::size_t k = 1; k < delays.size(); ++k) {
      control({0, 0, 1, 1}, delays[k], kDisposeNone, over ? kBlendOver : kBlendSource);
      frame_data(repeat_stream);
    }
  }
  png.Append("IEND", {});
  *file = png.Take();
  return true;
}

bool ApngEncoder::Finish(std::vector<std::uint8_t>* file, std::string* error) {
  if (!open_) return Fail(error, "no animation has been begun");
  if (frames_.empty()) return Fail(error, "the animation has no frames");
  bool done = false;
  try {
    if (!Collect(error)) return false;
    if (stored_depth_ < 8 && whole_size_ < packed_size_) {
      pixels_.UseWholeBytes();
      if (!Recode(error)) return false;
    }
    done = Assemble(file, error);
  } catch (const std::bad_alloc&) {
    return Fail(error, "not enough memory for the file");
  }
  frames_.clear();
  open_ = false;
  return done;
}


}  // namespace tamblin::export_
