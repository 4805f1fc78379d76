// tamblin-cli decode: what the reader alone makes of a picture file.
#include <cstdio>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "cli_arguments.h"
#include "commands.h"
#include "common/message_box.h"
#include "picture/picture_formats.h"
#include "picture_output.h"
#include "png/png_chunks.h"

namespace tamblin::cli {

namespace {

// "last three characters" while every ending is three letters long.
std::string EndingWords(std::span<const picture::PictureFormat> formats) {
  for (const picture::PictureFormat& format : formats) {
    for (const picture::PictureEnding& ending : format.endings) {
      if (ending.text.size() != 3) return "ending";
    }
  }
  return "last three characters";
}

std::string Usage() {
  const std::span<const picture::PictureFormat> formats = picture::PictureFormats();
  return "usage: tamblin-cli decode PICTURE OUT\n" +
         WrapText("Runs the " + picture::FormatNames(formats) + " reader chosen by PICTURE's " +
                  EndingWords(formats) + " (" + picture::EndingSpellings(formats, ", ") +
                  ") and writes the decoded image to OUT (.ppm: binary PPM, the stored red, "
                  "green and blue; .png: PNG). Two-colour and indexed pictures go through their "
                  "colour map, 24-bit pictures as they are. A PNG keeps its transparency: a "
                  "palette picture with tRNS as a palette PNG with tRNS, any other as RGBA, or "
                  "as RGB when every pixel is opaque.");
}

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

// Whether the file is a PNG file whose header says it is no palette picture.
bool IsPngWithoutPalette(const std::vector<std::uint8_t>& bytes) {
  png::PngChunks chunks;
  std::string reason;
  return png::ReadPngHeaderChunks(bytes.data(), bytes.size(), &chunks, &reason) &&
         chunks.header.color_type != png::PngColorType::kPalette;
}

}  // namespace

int RunDecode(int argc, char** argv) {
  const std::string usage = Usage();
  if (WantsHelp(argc, argv)) {
    std::fputs(usage.c_str(), stdout);
    return kExitSuccess;
  }
  if (argc != 2) {
    return UsageError("decode", "a picture and the file to write are needed", usage.c_str());
  }
  if (!IsPictureOutputPath(argv[1])) {
    return UsageError("decode", "OUT must end in .ppm or .png", usage.c_str());
  }
  const std::string path = argv[0];
  const picture::PictureFormat* format = picture::FindPictureFormat(path);
  if (format == nullptr) {
    std::fprintf(stderr, "tamblin-cli decode: %s: not a %s file name\n", path.c_str(),
                 picture::FormatNames(picture::PictureFormats()).c_str());
    return kExitRefused;
  }
  std::vector<std::uint8_t> bytes;
  picture::DecodedPicture decoded;
  if (!picture::ReadPictureBytes(*format, path.c_str(), &bytes) ||
      !format->read(bytes.data(), bytes.size(), format->image_name, {}, &decoded)) {
    common::ErrorBox(path);
    return kExitRefused;
  }
  const picture::Image& image = *decoded.image;
  // A grey PNG's image is indexed for the loader, but the picture is not a palette one.
  const bool grey_png = image.kind == picture::ImageKind::Indexed && IsPngWithoutPalette(bytes);
  const OutputPicture out = grey_png ? RgbFromPng(image) : FromImage(image);
  std::string error;
  if (!WriteOutputPicture(argv[1], out, &error)) {
    std::fprintf(stderr, "tamblin-cli decode: %s\n", error.c_str());
    return kExitRefused;
  }
  return kExitSuccess;
}

}  // namespace tamblin::cli
