#pragma once

#include <cstdint>
#include <string>

struct GifFileType;

namespace tamblin::cli {

// Writes an animated GIF (looping forever) one frame at a time: every frame is a full picture of
// the screen size in palette indices, rows top first, with one global 256-colour palette.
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
  // Finishes the file; false when it could not be completed.
  bool Close(std::string* error);

 private:
  GifFileType* gif_ = nullptr;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace tamblin::cli
