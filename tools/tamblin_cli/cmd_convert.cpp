// tamblin-cli convert: the 8-bit picture the player loads from a picture file.
#include <cstdio>
#include <cstring>
#include <string>

#include "cli_arguments.h"
#include "commands.h"
#include "picture/picture_loader.h"
#include "picture_output.h"

namespace tamblin::cli {

namespace {
constexpr const char* kUsage =
    "usage: tamblin-cli convert PICTURE OUT\n"
    "Loads PICTURE as the player does (8-bit result, 24-bit pictures reduced to the halftone\n"
    "palette) and writes its pixels through its colour table to OUT (.ppm or .png).\n";
}  // namespace

int RunConvert(int argc, char** argv) {
  if (WantsHelp(argc, argv)) {
    std::fputs(kUsage, stdout);
    return kExitSuccess;
  }
  if (argc != 2) return UsageError("convert", "a picture and the file to write are needed", kUsage);
  if (!IsPictureOutputPath(argv[1])) {
    return UsageError("convert", "OUT must end in .ppm or .png", kUsage);
  }
  picture::PicStruct* pic = picture::LoadPicture(argv[0]);
  if (pic == nullptr) return kExitRefused;
  OutputPicture out;
  out.width = pic->width;
  out.height = pic->height;
  out.indexed = true;
  out.palette.resize(256 * 3);
  for (int i = 0; i < 256; ++i) {
    const common::RgbQuad& entry = pic->bitmap_info->colours[i];
    out.palette[3 * i] = entry.red;
    out.palette[3 * i + 1] = entry.green;
    out.palette[3 * i + 2] = entry.blue;
  }
  // Rows are stride bytes apart; the fill at the end of each is not part of the picture.
  const std::uint8_t* data = pic->first_frame->data;
  out.pixels.resize(static_cast<std::size_t>(pic->width) * pic->height);
  for (int y = 0; y < pic->height; ++y) {
    std::memcpy(out.pixels.data() + static_cast<std::size_t>(y) * pic->width,
                data + static_cast<std::size_t>(y) * pic->stride, pic->width);
  }
  picture::PicFree(pic);
  std::string error;
  if (!WriteOutputPicture(argv[1], out, &error)) {
    std::fprintf(stderr, "tamblin-cli convert: %s\n", error.c_str());
    return kExitRefused;
  }
  return kExitSuccess;
}

}  // namespace tamblin::cli
