#include "export/apng_encoder.h"

#include <libdeflate.h>

#include <cstring>
#include <algorithm>
#include <memory>
#include <new>
#include <span>
#include <utility>

#include "common/replacing_file.h"
#include "export/apng_delay.h"
#include "export/png_chunk_payloads.h"
#include "export/png_chunk_stream.h"
#include "export/png_file_parts.h"
#include "export/png_row_bytes.h"
#include "picture/png_unfilter.h"
#include "sprite/surface_clip.h"

namespace tamblin::export_ {

namespace {

// The format's numbers are at most 2^31 - 1; sequence numbers and frame counts too.
constexpr std::uint64_t kLargestPngNumber = 0x7fffffff;

// Parts of a stream when each chunk holds at most `room` bytes of it; an empty stream still
// takes one chunk.
std::uint64_t PartsOf(std::size_t size, std::size_t room) {
  return size == 0 ? 1 : (size + room - 1) / room;
}

struct DecompressorFree {
  void operator()(libdeflate_decompressor* decompressor) const {
    libdeflate_free_decompressor(decompressor);
  }
};

}  // namespace

ApngEncoder::~ApngEncoder() = default;

bool ApngEncoder::Fail(std::string* error, std::string text) {
  open_ = false;
  frames_.clear();
  *error = std::move(text);
  return false;
}

bool ApngEncoder::Begin(const AnimationFormat& format, std::string* error) {
  frames_.clear();
  open_ = false;
  if (!CheckAnimationFormat(format, error)) return false;
  if (!image_data_.ok()) return Fail(error, "not enough memory for the compressor");
  try {
    canvas_.Reset(format.width, format.height, format.form);
  } catch (const std::bad_alloc&) {
    return Fail(error, "not enough memory for a picture of this size");
  }
  format_ = format;
  content_ = PixelContent{};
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

bool ApngEncoder::Add(const AnimationFrame& frame, std::string* error) {
  sprite::Rect rect{0, 0, format_.width, format_.height};
  if (!frames_.empty()) {
    sprite::Rect search = rect;
    if (frame.changed) {
      const sprite::SurfaceClip clip =
          sprite::ClipToSurface(frame.changed->x, frame.changed->y, frame.changed->w,
                                frame.changed->h, format_.width, format_.height);
      search = {clip.x, clip.y, clip.w, clip.h};
      if (!clip.visible) search.w = 0;
    }
    const std::optional<sprite::Rect> changed =
        search.w > 0 ? canvas_.ChangedRect(frame, search) : std::nullopt;
    if (!changed) {
      frames_.back().wait_ms += frame.wait_ms;
      return true;
    }
    rect = *changed;
  }
  canvas_.Take(frame, rect);
  const bool was_translucent = content_.translucent;
  NoteContent(canvas_.pixels(), canvas_.stride(), format_.form, rect, &content_);
  // The frames before were written as RGB; from now on every frame needs its alpha.
  if (content_.translucent && !was_translucent && !WidenToRgba(error)) return false;

  StoredFrame stored{rect, {}, frame.wait_ms, 0};
  if (!image_data_.Encode(canvas_.pixels(), canvas_.stride(), format_.form, ColourFor(format_.form, content_), rect,
                          &stored.stream)) {
    return Fail(error, "the compressor failed");
  }
  if (format_.form == PixelForm::kIndexed8) {
    stored.corner = canvas_.pixels()[0];
  } else {
    stored.corner = PixelWord(canvas_.pixels(), 0);
  }
  frames_.push_back(std::move(stored));
  return true;
}

// Re-encodes the frames stored as RGB as RGBA, every pixel opaque: each stream is inflated,
// unfiltered and written again.
bool ApngEncoder::WidenToRgba(std::string* error) {
  std::unique_ptr<libdeflate_decompressor, DecompressorFree> decompressor(
      libdeflate_alloc_decompressor());
  if (!decompressor) return Fail(error, "not enough memory for the decompressor");
  std::vector<std::uint8_t> filtered;
  std::vector<std::uint8_t> words;
  for (StoredFrame& stored : frames_) {
    const std::size_t row_bytes = 3 * static_cast<std::size_t>(stored.rect.w);
    const std::size_t rows = static_cast<std::size_t>(stored.rect.h);
    const std::size_t size = (row_bytes + 1) * rows;
    // One byte more: unfiltering three-byte pixels in place reads the byte after the last row.
    filtered.assign(size + 1, 0);
    std::size_t got = 0;
    if (libdeflate_zlib_decompress(decompressor.get(), stored.stream.data(), stored.stream.size(),
                                   filtered.data(), size, &got) != LIBDEFLATE_SUCCESS ||
        got != size) {
      return Fail(error, "a stored frame could not be read back");
    }
    words.resize(4 * static_cast<std::size_t>(stored.rect.w) * rows);
    const std::uint8_t* prior = nullptr;
    for (std::size_t y = 0; y < rows; ++y) {
      std::uint8_t* row = filtered.data() + y * (row_bytes + 1);
      if (!picture::UnfilterRow(row[0], row + 1, row + 1, prior, row_bytes, 3)) {
        return Fail(error, "a stored frame could not be read back");
      }
      prior = row + 1;
      for (std::int32_t x = 0; x < stored.rect.w; ++x) {
        const std::uint8_t* rgb = row + 1 + 3 * x;
        const std::uint32_t word = 0xff000000u | std::uint32_t{rgb[0]} << 16 |
                                   std::uint32_t{rgb[1]} << 8 | rgb[2];
        std::memcpy(&words[(y * static_cast<std::size_t>(stored.rect.w) + x) * 4], &word, 4);
      }
    }
    const sprite::Rect whole{0, 0, stored.rect.w, stored.rect.h};
    if (!image_data_.Encode(words.data(), 4 * std::int64_t{stored.rect.w}, PixelForm::kArgb32,
                            PngColour::kRgba, whole, &stored.stream)) {
      return Fail(error, "the compressor failed");
    }
  }
  return true;
}

bool ApngEncoder::Assemble(std::vector<std::uint8_t>* file, std::string* error) {
  const PngColour colour = ColourFor(format_.form, content_);
  // Counted first: acTL, at the start, holds the number of frames.
  std::uint64_t frame_controls = 0;
  std::uint64_t sequence_numbers = 0;
  for (std::size_t i = 0; i < frames_.size(); ++i) {
    const std::uint64_t pieces = ApngDelays(frames_[i].wait_ms).size();
    frame_controls += pieces;
    sequence_numbers += 2 * pieces - 1;
    if (i > 0) {
      sequence_numbers +=
          PartsOf(frames_[i].stream.size(), PngChunkStream::kMaxChunkData - 4);
    }
  }
  if (frame_controls > kLargestPngNumber || sequence_numbers > kLargestPngNumber) {
    return Fail(error, "the animation has more frames than an APNG file can count");
  }

  PngChunkStream png;
  AppendPngHeader(format_, colour, content_, &png);
  png.Append("acTL", ActlData(static_cast<std::uint32_t>(frame_controls), 0));

  std::uint32_t sequence = 0;
  std::vector<std::uint8_t> repeat_stream;
  for (std::size_t i = 0; i < frames_.size(); ++i) {
    const StoredFrame& stored = frames_[i];
    const std::vector<ApngDelay> delays = ApngDelays(stored.wait_ms);
    const auto control = [&](const sprite::Rect& rect, const ApngDelay& delay) {
      png.Append("fcTL", FctlData({sequence++, static_cast<std::uint32_t>(rect.w),
                                   static_cast<std::uint32_t>(rect.h),
                                   static_cast<std::uint32_t>(rect.x),
                                   static_cast<std::uint32_t>(rect.y), delay.num, delay.den, 0,
                                   0}));
    };
    const auto frame_data = [&](std::span<const std::uint8_t> stream) {
      const std::size_t room = PngChunkStream::kMaxChunkData - 4;
      std::size_t at = 0;
      do {
        const std::size_t part = std::min(room, stream.size() - at);
        png.Append("fdAT", stream.subspan(at, part), FdatPrefix(sequence++));
        at += part;
      } while (at < stream.size());
    };
    control(stored.rect, delays[0]);
    if (i == 0) {
      AppendIdat(stored.stream, &png);
    } else {
      frame_data(stored.stream);
    }
    if (delays.size() == 1) continue;
    // The rest of a long wait: the top-left pixel shown again, as it is.
    std::uint8_t corner[4];
    std::memcpy(corner, &stored.corner, 4);
    const std::uint8_t index = static_cast<std::uint8_t>(stored.corner);
    const std::uint8_t* pixel = format_.form == PixelForm::kIndexed8 ? &index : corner;
    const sprite::Rect one{0, 0, 1, 1};
    if (!image_data_.Encode(pixel, 4, format_.form, colour, one, &repeat_stream)) {
      return Fail(error, "the compressor failed");
    }
    for (std::size_t k = 1; k < delays.size(); ++k) {
      control(one, delays[k]);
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
    done = Assemble(file, error);
  } catch (const std::bad_alloc&) {
    return Fail(error, "not enough memory for the file");
  }
  frames_.clear();
  open_ = false;
  return done;
}

bool ApngEncoder::Finish(common::ReplacingFile& file, std::string* error) {
  std::vector<std::uint8_t> bytes;
  if (!Finish(&bytes, error)) return false;
  if (!file.Write(bytes.data(), bytes.size())) {
    *error = std::string("cannot write the file: ") + std::strerror(file.error());
    return false;
  }
  return true;
}

}  // namespace tamblin::export_
