// tamblin-cli convert: the picture the player loads from a picture file, at 8 bits or in true
// colour.
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "cli_arguments.h"
#include "commands.h"
#include "picture/pic_struct.h"
#include "picture/picture_loader.h"
#include "picture_output.h"

namespace tamblin::cli {

namespace {
// Turns one picture file into a .ppm or .png, with the policy number choosing between two paths.
// Policies 0 to 3 all load the 8-bit form and emit indices plus a 256-entry palette; 4 loads
// 32-bit pixels and emits RGBA or RGB. Both paths copy the loaded picture into an OutputPicture
// that owns its bytes, so the picture is released before the file is written. Arguments are
// checked in full before anything is loaded.
constexpr const char* kUsage =
    "usage: tamblin-cli convert PICTURE OUT [--policy N]\n"
    "Loads PICTURE as the player does (8-bit result, 24-bit pictures reduced to the halftone\n"
    "palette) and writes its pixels through its colour table to OUT (.ppm or .png).\n"
    "  --policy N  0..3: the 8-bit picture above (the default); 4: the picture in true colour,\n"
    "              every pixel in its own colour and alpha, written as an RGBA PNG, or as an\n"
    "              RGB PNG when every pixel is opaque (a .ppm gets the colours without alpha)\n";

int Refuse(std::string_view problem) { return UsageError("convert", problem, kUsage); }

// The 8-bit picture through its colour table.
OutputPicture IndexedOutput(const picture::PicStruct* pic) {
  OutputPicture out;
  out.width = pic->width;
  out.height = pic->height;
  out.indexed = true;
  // Three bytes per entry in red, green, blue order; all 256 are filled, so any 8-bit pixel value
  // has an entry.
  out.palette.resize(256 * 3);
  for (int i = 0; i < 256; ++i) {
    const common::RgbQuad& entry = pic->bitmap_info->colours[i];
    out.palette[3 * i] = entry.red;
    out.palette[3 * i + 1] = entry.green;
    out.palette[3 * i + 2] = entry.blue;
  }
  // Rows are stride bytes apart; the fill at the end of each is not part of the picture.
  const std::uint8_t* data = pic->first_frame->data;
  // Widening before the multiplication keeps the product out of int range limits.
  out.pixels.resize(static_cast<std::size_t>(pic->width) * pic->height);
  for (int y = 0; y < pic->height; ++y) {
    // Packs the rows: with width 5 and stride 8, row 2 is read from byte 16 and written at byte
    // 10.
    std::memcpy(out.pixels.data() + static_cast<std::size_t>(y) * pic->width,
                data + static_cast<std::size_t>(y) * pic->stride, pic->width);
  }
  return out;
}

// The true-colour picture (0xAARRGGBB words, rows stride words apart) as RGBA, or RGB when no
// pixel is less than opaque.
OutputPicture TrueColourOutput(const picture::PicStruct* pic) {
  OutputPicture out;
  out.width = pic->width;
  out.height = pic->height;
  const auto width = static_cast<std::size_t>(pic->width);
  const auto height = static_cast<std::size_t>(pic->height);
  const std::uint8_t* data = pic->first_frame->data;
  std::vector<std::uint8_t> rgba(width * height * 4);
  bool opaque = true;
  for (std::size_t y = 0; y < height; ++y) {
    for (std::size_t x = 0; x < width; ++x) {
      std::uint32_t argb;
      // The stride counts pixels here, not bytes as in IndexedOutput, hence the factor 4 over the
      // whole sum: stride 8, y 1, x 2 reads at byte 40.
      std::memcpy(&argb, data + (y * static_cast<std::size_t>(pic->stride) + x) * 4, sizeof argb);
      std::uint8_t* pixel = &rgba[(y * width + x) * 4];
      // Shifts take the channels from the word's value: 0x80FF4020 gives 255, 64, 32 and alpha
      // 128.
      pixel[0] = static_cast<std::uint8_t>(argb >> 16);
      pixel[1] = static_cast<std::uint8_t>(argb >> 8);
      pixel[2] = static_cast<std::uint8_t>(argb);
      pixel[3] = static_cast<std::uint8_t>(argb >> 24);
      // One pixel below 255 makes this false for the rest of the picture.
      opaque = opaque && pixel[3] == 255;
    }
  }
  if (!opaque) {
    out.alpha = true;
    out.pixels = std::move(rgba);
    return out;
  }
  out.pixels.resize(width * height * 3);
  for (std::size_t i = 0; i < width * height; ++i) {
    // Drops each fourth byte: pixel 2 moves from bytes 8 to 10 to bytes 6 to 8.
    for (std::size_t c = 0; c < 3; ++c) out.pixels[3 * i + c] = rgba[4 * i + c];
  }
  return out;
}

}  // namespace

int RunConvert(int argc, char** argv) {
  if (WantsHelp(argc, argv)) {
    std::fputs(kUsage, stdout);
    return kExitSuccess;
  }
  const char* names[2] = {nullptr, nullptr};
  int given = 0;
  int policy = 0;
  // Options may stand before, between or after the names, and a repeated --policy overrides the
  // earlier one. A lone "-" counts as a name.
  for (int i = 0; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--policy") {
      const std::string_view value = i + 1 < argc ? argv[++i] : "";
      if (value.size() != 1 || value[0] < '0' || value[0] > '4') {
        return Refuse("--policy takes 0, 1, 2, 3 or 4");
      }
      policy = value[0] - '0';
    } else if (argument.size() > 1 && argument[0] == '-') {
      return Refuse("unknown option " + std::string(argument));
    } else if (given == 2) {
      return Refuse("a picture and the file to write are needed");
    } else {
      names[given++] = argv[i];
    }
  }
  if (given != 2) return Refuse("a picture and the file to write are needed");
  if (!IsPictureOutputPath(names[1])) return Refuse("OUT must end in .ppm or .png");
  const bool true_colour = policy == 4;
  picture::PicStruct* pic =
      true_colour ? picture::LoadTrueColourPicture(picture::ProgramPicList(), names[0])
                  : picture::LoadPicture(names[0]);
  if (pic == nullptr) return kExitRefused;
  const OutputPicture out = true_colour ? TrueColourOutput(pic) : IndexedOutput(pic);
  // Must follow the conversion above, which reads the picture's pixels; from here on only the
  // copies in out are used.
  picture::PicFree(pic);
  std::string error;
  if (!WriteOutputPicture(names[1], out, &error)) {
    std::fprintf(stderr, "tamblin-cli convert: %s\n", error.c_str());
    return kExitRefused;
  }
  return kExitSuccess;
}

}  // namespace tamblin::cli
