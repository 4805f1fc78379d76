#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "common/replacing_file.h"
#include "export/frame_sink.h"

namespace tamblin::export_ {

// An animation file written by one of our encoders (ApngEncoder, WebpAnimationEncoder), which
// take the frames as they come and hand over the whole file's bytes at the end: the file is made
// beside its name when the animation begins and renamed over it once the encoder has written
// it.
template <typename Encoder>
class EncoderSink : public FrameSink {
 public:
  // `what` names the file in messages ("APNG", "WebP").
  template <typename... EncoderArguments>
  EncoderSink(std::string path, const char* what, EncoderArguments&&... arguments)
      : path_(std::move(path)),
        what_(what),
        encoder_(std::forward<EncoderArguments>(arguments)...) {}

  bool Begin(const AnimationFormat& format, std::string* error) override {
    if (!file_.Open(path_)) {
      *error = "cannot create the " + what_ + " file: " + std::strerror(file_.error());
      return false;
    }
    return encoder_.Begin(format, error);
  }

  bool AddFrame(const AnimationFrame& frame, std::string* error) override {
    return encoder_.AddFrame(frame, error);
  }

  bool Finish(std::string* error) override {
    std::vector<std::uint8_t> bytes;
    if (!encoder_.Finish(&bytes, error)) return false;
    if (!file_.Write(bytes.data(), bytes.size())) {
      *error = "cannot write the " + what_ + " file: " + std::strerror(file_.error());
      return false;
    }
    if (!file_.Commit()) {
      *error = "cannot finish the " + what_ + " file: " + std::strerror(file_.error());
      return false;
    }
    return true;
  }

 private:
  std::string path_;
  std::string what_;
  Encoder encoder_;
  common::ReplacingFile file_;
};

}  // namespace tamblin::export_
