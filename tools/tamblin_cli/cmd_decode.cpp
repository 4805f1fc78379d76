// tamblin-cli decode: what the reader alone makes of a picture file.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cli_arguments.h"
#include "commands.h"
#include "common/file_reader.h"
#include "common/message_box.h"
#include "picture/picture_limits.h"
#include "picture/picture_loader.h"
#include "picture_output.h"
#include "png/png_chunks.h"

namespace tamblin::cli {

namespace {

constexpr const char* kUsage =
    "usage: tamblin-cli decode PICTURE OUT\n"
    "Runs the PCX, BMP or PNG reader chosen by PICTURE's last three characters (PCX, pcx, BMP,\n"
    "bmp, PNG, png) and writes the decoded image to OUT (.ppm: binary PPM, the stored red,\n"
    "green and blue; .png: PNG). Two-colour and indexed pictures go through their colour map,\n"
    "24-bit pictures as they are. A PNG keeps its transparency: a palette picture with tRNS as\n"
    "a palette PNG with tRNS, any other as RGBA, or as RGB when every pixel is opaque.\n";

// A PNG's pixels as RGBA, or RGB when every one is opaque: from an image with alpha in its
// pixels, or through the colour map and per-entry alpha of a grey picture.
OutputPicture RgbFromPng(const picture::Image& image) {
  OutputPicture out;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  const std::size_t pixels = std::size_t{image.width} * image.height;
  std::vector<std::uint8_t> rgba(pixels * 4);
  bool opaque = true;
  for (std::size_t i = 0; i < pixels; ++i) {
    std::uint8_t* pixel = &rgba[4 * i];
    if (image.kind == picture::ImageKind::TrueColorAlpha) {
      std::memcpy(pixel, image.data + 4 * i, 4);
    } else {
      const std::uint8_t index = image.data[i];
      pixel[0] = static_cast<std::uint8_t>(image.colormap.red[index] >> 8);
      pixel[1] = static_cast<std::uint8_t>(image.colormap.green[index] >> 8);
      pixel[2] = static_cast<std::uint8_t>(image.colormap.blue[index] >> 8);
      pixel[3] = image.alpha != nullptr ? image.alpha[index] : 255;
    }
    opaque = opaque && pixel[3] == 255;
  }
  if (!opaque) {
    out.alpha = true;
    out.pixels = std::move(rgba);
    return out;
  }
  out.pixels.resize(pixels * 3);
  for (std::size_t i = 0; i < pixels; ++i) std::memcpy(&out.pixels[3 * i], &rgba[4 * i], 3);
  return out;
}

// Builds the output from an image; the palette is always 256 entries so every index is inside.
OutputPicture FromImage(const picture::Image& image) {
  OutputPicture out;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  const std::size_t pixels = std::size_t{image.width} * image.height;
  if (image.kind == picture::ImageKind::TrueColorAlpha) return RgbFromPng(image);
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
  if (image.alpha != nullptr) {
    // tRNS up to its last entry that is not opaque.
    std::size_t entries = count;
    while (entries > 0 && image.alpha[entries - 1] == 255) --entries;
    out.palette_alpha.assign(image.alpha, image.alpha + entries);
  }
  return out;
}

// Whether a PNG file is a palette picture (its header says so); false for anything unreadable,
// which the reader then refuses with its own message.
bool IsPalettePng(const std::string& path) {
  // The signature and IHDR.
  std::uint8_t head[33];
  common::FileReader reader;
  png::PngChunks chunks;
  std::string reason;
  return reader.Open(path.c_str(), picture::kMaxPictureFileBytes) &&
         reader.remaining() >= sizeof head && reader.Read(head, sizeof head) &&
         png::ReadPngHeaderChunks(head, sizeof head, &chunks, &reason) &&
         chunks.header.color_type == png::PngColorType::kPalette;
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
  // A grey PNG's image is indexed for the loader, but the picture is not a palette one.
  const bool grey_png = picture::PictureFormatOf(path.c_str()) == picture::PictureFormat::Png &&
                        image->kind == picture::ImageKind::Indexed && !IsPalettePng(path);
  const OutputPicture out = grey_png ? RgbFromPng(*image) : FromImage(*image);
  picture::ImageFree(image);
  std::string error;
  if (!WriteOutputPicture(argv[1], out, &error)) {
    std::fprintf(stderr, "tamblin-cli decode: %s\n", error.c_str());
    return kExitRefused;
  }
  return kExitSuccess;
}

}  // namespace tamblin::cli
