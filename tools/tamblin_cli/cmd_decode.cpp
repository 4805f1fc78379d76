// tamblin-cli decode: what the reader alone makes of a picture file.
#include <cstdio>
#include <cstring>
#include <string>

#include "cli_arguments.h"
#include "commands.h"
#include "common/message_box.h"
#include "picture/bmp_reader.h"
#include "picture/pcx_reader.h"
#include "picture/picture_loader.h"
#include "picture_output.h"

namespace tamblin::cli {

namespace {

constexpr const char* kUsage =
    "usage: tamblin-cli decode PICTURE OUT\n"
    "Runs the PCX or BMP reader chosen by PICTURE's last three characters (PCX, pcx, BMP, bmp)\n"
    "and writes the decoded image to OUT (.ppm: binary PPM; .png: PNG). Two-colour and indexed\n"
    "pictures go through their colour map, 24-bit pictures as they are.\n";

// Builds the output from an image; the palette is always 256 entries so every index is inside.
OutputPicture FromImage(const picture::Image& image) {
  OutputPicture out;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  const std::size_t pixels = std::size_t{image.width} * image.height;
  if (image.kind == picture::ImageKind::TrueColor) {
    out.pixels.resize(pixels * 3);
    for (std::size_t i = 0; i < pixels; ++i) {
      out.pixels[3 * i] = image.data[3 * i + 2];
      out.pixels[3 * i + 1] = image.data[3 * i + 1];
      out.pixels[3 * i + 2] = image.data[3 * i];
    }
    return out;
  }
  out.indexed = true;
  out.palette.assign(256 * 3, 0);
  // Entries the reader did not set stay black.
  const picture::Colormap& map = image.colormap;
  const std::uint32_t count = map.count < 256 ? map.count : 256;
  for (std::uint32_t i = 0; i < count; ++i) {
    out.palette[3 * i] = static_cast<std::uint8_t>(map.red[i] >> 8);
    out.palette[3 * i + 1] = static_cast<std::uint8_t>(map.green[i] >> 8);
    out.palette[3 * i + 2] = static_cast<std::uint8_t>(map.blue[i] >> 8);
  }
  out.pixels.resize(pixels);
  if (image.kind == picture::ImageKind::Bitmap) {
    const std::size_t row_bytes = (image.width + 7) / 8;
    for (std::size_t y = 0; y < image.height; ++y) {
      const std::uint8_t* row = image.data + y * row_bytes;
      for (std::size_t x = 0; x < image.width; ++x) {
        out.pixels[y * image.width + x] = (row[x / 8] >> (7 - x % 8)) & 1;
      }
    }
  } else {
    std::memcpy(out.pixels.data(), image.data, pixels);
  }
  return out;
}

}  // namespace

int RunDecode(int argc, char** argv) {
  if (WantsHelp(argc, argv)) {
    std::fputs(kUsage, stdout);
    return kExitSuccess;
  }
  if (argc != 2) return UsageError("decode", "a picture and the file to write are needed", kUsage);
  if (!IsPictureOutputPath(argv[1])) {
    return UsageError("decode", "OUT must end in .ppm or .png", kUsage);
  }
  const std::string path = argv[0];
  if (picture::PictureFormatOf(path.c_str()) == picture::PictureFormat::Unknown) {
    std::fprintf(stderr, "tamblin-cli decode: %s: not a PCX, BMP or PNG file name\n", path.c_str());
    return kExitRefused;
  }
  picture::Image* image = picture::ReadPicture(path.c_str());
  if (image == nullptr) {
    common::ErrorBox(path);
    return kExitRefused;
  }
  const OutputPicture out = FromImage(*image);
  picture::ImageFree(image);
  std::string error;
  if (!WriteOutputPicture(argv[1], out, &error)) {
    std::fprintf(stderr, "tamblin-cli decode: %s\n", error.c_str());
    return kExitRefused;
  }
  return kExitSuccess;
}

}  // namespace tamblin::cli
