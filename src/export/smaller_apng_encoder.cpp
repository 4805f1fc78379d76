#include "export/smaller_apng_encoder.h"

#include <future>
#include <system_error>
#include <utility>

namespace tamblin::export_ {

bool SmallerApngEncoder::Begin(const AnimationFormat& format, std::string* error) {
  both_ = format.form != PixelForm::kIndexed8;
  if (!rgb_.Begin(format, error)) return false;
  return !both_ || rgba_.Begin(format, error);
}

bool SmallerApngEncoder::AddFrame(const AnimationFrame& frame, std::string* error) {
  if (!both_) return rgb_.AddFrame(frame, error);
  // The two compare their ways of storing the frame at the same time, each on a thread; the
  // frame's pixels stay the caller's until both are done.
  std::string rgba_error;
  std::future<bool> rgba;
  try {
    rgba = std::async(std::launch::async,
                      [&] { return rgba_.AddFrame(frame, &rgba_error); });
  } catch (const std::system_error&) {
    // No thread to be had: one after the other.
  }
  const bool rgb_added = rgb_.AddFrame(frame, error);
  const bool rgba_added = rgba.valid() ? rgba.get() : rgba_.AddFrame(frame, &rgba_error);
  if (!rgb_added) return false;
  if (!rgba_added) *error = std::move(rgba_error);
  return rgba_added;
}

bool SmallerApngEncoder::Finish(std::vector<std::uint8_t>* file, std::string* error) {
  if (!rgb_.Finish(file, error)) return false;
  if (!both_) return true;
  std::vector<std::uint8_t> other;
  if (!rgba_.Finish(&other, error)) return false;
  if (other.size() < file->size()) *file = std::move(other);
  return true;
}

}  // namespace tamblin::export_
