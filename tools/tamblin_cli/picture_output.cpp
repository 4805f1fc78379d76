/*
 * Turns a finished picture into a file, with the ending of the path choosing the format. PNG keeps
 * the picture's own layout, whether palette, RGB or RGBA. PPM holds RGB only, so RGBA and indexed
 * pixels are first converted into a temporary buffer.
 */
#include "picture_output.h"

#include "png_writer.h"
#include "ppm_writer.h"

namespace tamblin::cli {

namespace {
bool EndsWith(const std::string& text, const std::string& tail) {
  // The size test comes first because the subtraction would wrap around for a text shorter than
  // its tail.
  return text.size() >= tail.size() &&
         text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}
}  // namespace

bool IsPictureOutputPath(const std::string& path) {
  return EndsWith(path, ".ppm") || EndsWith(path, ".png");
}

bool WriteOutputPicture(const std::string& path, const OutputPicture& picture, std::string* error) {
  // The match is case-sensitive, and a path with any other ending falls through to PPM.
  if (EndsWith(path, ".png")) {
    if (picture.indexed) {
      return WritePalettePngWithAlpha(path, picture.width, picture.height, picture.pixels.data(),
                                      picture.palette.data(),
                                      static_cast<int>(picture.palette.size() / 3),
                                      picture.palette_alpha, error);
    }
    if (picture.alpha) {
      return WriteRgbaPng(path, picture.width, picture.height, picture.pixels.data(), error);
    }
    return WriteRgbPng(path, picture.width, picture.height, picture.pixels.data(), error);
  }
  if (picture.alpha) {
    // Four bytes become three: a 2-pixel picture of 8 bytes gives 6.
    std::vector<std::uint8_t> rgb(picture.pixels.size() / 4 * 3);
    for (std::size_t i = 0; i < rgb.size() / 3; ++i) {
      for (int c = 0; c < 3; ++c) rgb[3 * i + c] = picture.pixels[4 * i + c];
    }
    return WriteRgbPpm(path, picture.width, picture.height, rgb.data(), error);
  }
  if (!picture.indexed) {
    return WriteRgbPpm(path, picture.width, picture.height, picture.pixels.data(), error);
  }
  // One index byte grows to three colour bytes; index 5 reads palette bytes 15 to 17.
  std::vector<std::uint8_t> rgb(picture.pixels.size() * 3);
  for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
    const std::size_t entry = std::size_t{picture.pixels[i]} * 3;
    // Every index lies inside the palette: the callers give 256 entries or clamp.
    rgb[3 * i] = picture.palette[entry];
    rgb[3 * i + 1] = picture.palette[entry + 1];
    rgb[3 * i + 2] = picture.palette[entry + 2];
  }
  return WriteRgbPpm(path, picture.width, picture.height, rgb.data(), error);
}

}  // namespace tamblin::cli
