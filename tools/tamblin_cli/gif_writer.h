#pragma once

#include <cstdint>
#include <string>

#include "common/replacing_file.h"

struct GifFileType;

namespace tamblin::cli {

// Writes an animated GIF (looping forever) one frame at a time: every frame is a full picture of
// the screen size in palette indices, rows top first, with one global 256-colour palette. The
// file gets the mode of every file we write: that of the GIF it replaces, or 0666 less the umask.
class GifWriter {
 public:
  GifWriter() = default;
  ~GifWriter();
  GifWriter(const GifWriter&) = delete;
  GifWriter& operator=(const GifWriter&) = delete;

  // palette_rgb: 256 red/green/blue triples. False with `error` set when the file cannot be made.
  bool Open(const std::string& path, int width, int height, const std::uint8_t* palette_rgb,
            std::string* error);
  // One frame of width x height indices, shown for delay_cs hundredths of a second.
  bool AddFrame(const std::uint8_t* indices, int delay_cs, std::string* error);
  // Finishes the file and puts it in place of `path`; false when it could not be completed, and
  // then nothing is left at `path` but what was there before. A writer that goes away without
  // a successful Close leaves no file behind either.
  bool Close(std::string* error);

 private:
  common::ReplacingFile file_;
  GifFileType* gif_ = nullptr;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace tamblin::cli
