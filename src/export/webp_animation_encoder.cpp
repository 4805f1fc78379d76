/*
 * Encodes an animation as a lossless WebP file through libwebp's animation encoder. Begin creates
 * the encoder, each AddFrame brings the canvas argb_ up to date and hands it over with its start
 * time, and Finish closes the last wait and assembles the file. libwebp is given times rather than
 * durations, so two clocks are kept: shown_at_ is when the canvas was last given, next_start_ when
 * the next frame is due. A failure in these calls leaves no encoder, and a new Begin is needed.
 */
#include "export/webp_animation_encoder.h"

#include <webp/encode.h>
#include <webp/mux.h>

#include <cstring>
#include <limits>
#include <new>

#include "export/frame_canvas.h"
#include "export/png_row_bytes.h"
#include "sprite/surface_clip.h"

namespace tamblin::export_ {

namespace {

// A WebP frame's duration is a 24-bit field; libwebp refuses a step of 2^24 ms or more
// between two frames it is given, so a longer wait is given as the same picture again.
constexpr std::int64_t kLongestStep = (std::int64_t{1} << 24) - 1;
// libwebp takes times as int; staying within this keeps the casts of the times from overflowing.
constexpr std::int64_t kLongestAnimation = std::numeric_limits<int>::max();

}  // namespace

WebpAnimationEncoder::WebpAnimationEncoder(int quality) : quality_(quality) {}

WebpAnimationEncoder::~WebpAnimationEncoder() { Close(); }

void WebpAnimationEncoder::Close() {
  // Deleting a null encoder does nothing, so Close may be called at any time and more than once.
  WebPAnimEncoderDelete(encoder_);
  encoder_ = nullptr;
  any_frame_ = false;
}

// `text` is taken by value because Close frees the encoder, and with it the message
// WebPAnimEncoderGetError points to. It also lets a caller pass *error itself.
bool WebpAnimationEncoder::Fail(std::string* error, std::string text) {
  Close();
  *error = std::move(text);
  return false;
}

bool WebpAnimationEncoder::Begin(const AnimationFormat& format, std::string* error) {
  Close();
  if (!CheckAnimationFormat(format, error)) return false;
  if (quality_ < 0 || quality_ > 100) {
    *error = "the quality is " + std::to_string(quality_) + ", not 0 to 100";
    return false;
  }
  WebPAnimEncoderOptions options;
  if (!WebPAnimEncoderOptionsInit(&options))
    return Fail(error, "libwebp does not match its headers");
  // A loop count of 0 repeats the animation forever.
  options.anim_params.loop_count = 0;
  options.allow_mixed = 0;
  encoder_ = WebPAnimEncoderNew(format.width, format.height, &options);
  if (encoder_ == nullptr) return Fail(error, "not enough memory for the WebP encoder");
  try {
    argb_.assign(static_cast<std::size_t>(format.width) * static_cast<std::size_t>(format.height),
                 0);
  } catch (const std::bad_alloc&) {
    return Fail(error, "not enough memory for a picture of this size");
  }
  format_ = format;
  for (int i = 0; i < 256; ++i) {
    const std::uint8_t* rgb = &format.palette[3 * static_cast<std::size_t>(i)];
    const std::uint32_t alpha = i == format.transparent_index ? 0 : 0xff000000u;
    // With palette bytes 200, 30, 10 an opaque entry becomes 0xFFC81E0A and the transparent one
    // 0x00C81E0A.
    colours_[i] = alpha | std::uint32_t{rgb[0]} << 16 | std::uint32_t{rgb[1]} << 8 | rgb[2];
  }
  shown_at_ = 0;
  next_start_ = 0;
  return true;
}

void WebpAnimationEncoder::Convert(const AnimationFrame& frame, std::int32_t x, std::int32_t y,
                                   std::int32_t w, std::int32_t h) {
  for (std::int32_t row = y; row < y + h; ++row) {
    const std::uint8_t* source = FrameRow(frame, row);
    std::uint32_t* out = argb_.data() + static_cast<std::size_t>(row) * format_.width;
    switch (format_.form) {
      case PixelForm::kIndexed8:
        for (std::int32_t i = x; i < x + w; ++i) out[i] = colours_[source[i]];
        break;
      case PixelForm::kRgb32:
        // The top byte of a kRgb32 word is not relied on; libwebp would read it as alpha, so it is
        // set to opaque.
        for (std::int32_t i = x; i < x + w; ++i) out[i] = PixelWord(source, i) | 0xff000000u;
        break;
      case PixelForm::kArgb32:
        // These words already have the canvas's layout, alpha included, and are copied as they
        // are.
        std::memcpy(out + x, source + 4 * static_cast<std::int64_t>(x),
                    4 * static_cast<std::size_t>(w));
        break;
    }
  }
}

bool WebpAnimationEncoder::AddCanvas(std::int64_t timestamp, std::string* error) {
  WebPConfig config;
  if (!WebPConfigInit(&config)) return Fail(error, "libwebp does not match its headers");
  config.lossless = 1;
  // Keeps the colour values under fully transparent pixels, which libwebp may otherwise change.
  config.exact = 1;
  // For lossless pictures this sets the effort put into compression and does not affect how the
  // pixels look.
  config.quality = static_cast<float>(quality_);
  WebPPicture picture;
  if (!WebPPictureInit(&picture)) return Fail(error, "libwebp does not match its headers");
  // The picture only lends libwebp the canvas, which it copies; nothing is to be freed.
  picture.use_argb = 1;
  picture.width = format_.width;
  picture.height = format_.height;
  picture.argb = argb_.data();
  // Counted in pixels, unlike the strides of frames, which are in bytes.
  picture.argb_stride = format_.width;
  if (!WebPAnimEncoderAdd(encoder_, &picture, static_cast<int>(timestamp), &config)) {
    return Fail(error, std::string("libwebp: ") + WebPAnimEncoderGetError(encoder_));
  }
  shown_at_ = timestamp;
  return true;
}

// The canvas given again until one more step reaches `end`: how libwebp is told a wait
// longer than a frame's duration can hold.
bool WebpAnimationEncoder::ShowUntil(std::int64_t end, std::string* error) {
  // For a wait of 20000000 ms from 0, the canvas is given again at 16777215; the 3222785 ms left
  // fit in one step, which the caller's next call to libwebp closes.
  while (end - shown_at_ > kLongestStep) {
    if (!AddCanvas(shown_at_ + kLongestStep, error)) return false;
  }
  return true;
}

bool WebpAnimationEncoder::AddFrame(const AnimationFrame& frame, std::string* error) {
  if (encoder_ == nullptr) return Fail(error, "no animation has been begun");
  // A refused frame ends the whole animation, since Fail deletes the encoder.
  if (!CheckAnimationFrame(format_, frame, error)) return Fail(error, *error);
  // Checks the end of this frame's wait, which is the time the next frame or Finish will pass on.
  if (next_start_ + frame.wait_ms > kLongestAnimation) {
    return Fail(error, "the animation lasts longer than a WebP file can count, 2^31 - 1 ms");
  }
  // Must come before Convert: the canvas still holds the previous picture, and that is the one to
  // repeat during a long wait.
  if (!ShowUntil(next_start_, error)) return false;
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t w = format_.width;
  std::int32_t h = format_.height;
  // Later frames convert only the changed area and keep the rest of the canvas from the frame
  // before, so `changed` must cover every pixel that differs. The first frame has nothing to build
  // on and is converted whole.
  if (any_frame_ && frame.changed) {
    const sprite::SurfaceClip clip =
        sprite::ClipToSurface(frame.changed->x, frame.changed->y, frame.changed->w,
                              frame.changed->h, format_.width, format_.height);
    x = clip.x;
    y = clip.y;
    // A change wholly outside the picture converts nothing, yet the canvas is still given, so the
    // frame keeps its place in time.
    w = clip.visible ? clip.w : 0;
    h = clip.visible ? clip.h : 0;
  }
  Convert(frame, x, y, w, h);
  if (!AddCanvas(next_start_, error)) return false;
  any_frame_ = true;
  next_start_ += frame.wait_ms;
  return true;
}

bool WebpAnimationEncoder::Finish(std::vector<std::uint8_t>* file, std::string* error) {
  if (encoder_ == nullptr) return Fail(error, "no animation has been begun");
  if (!any_frame_) return Fail(error, "the animation has no frames");
  if (!ShowUntil(next_start_, error)) return false;
  // A null picture marks the end of the animation; its time is what gives the last frame its
  // duration.
  if (!WebPAnimEncoderAdd(encoder_, nullptr, static_cast<int>(next_start_), nullptr)) {
    return Fail(error, std::string("libwebp: ") + WebPAnimEncoderGetError(encoder_));
  }
  WebPData data;
  WebPDataInit(&data);
  if (!WebPAnimEncoderAssemble(encoder_, &data)) {
    return Fail(error, std::string("libwebp: ") + WebPAnimEncoderGetError(encoder_));
  }
  bool done = true;
  try {
    // The exception is caught here so that libwebp's copy of the file is still freed below.
    file->assign(data.bytes, data.bytes + data.size);
  } catch (const std::bad_alloc&) {
    *error = "not enough memory for the file";
    done = false;
  }
  WebPDataClear(&data);
  // The encoder is used up either way; another animation starts with Begin.
  Close();
  return done;
}


}  // namespace tamblin::export_
