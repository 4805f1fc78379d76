// The whole loading path from a file name: the file read through its header check, reader,
// conversion to 8 bits, row widening and the halftone reduction of 24-bit pictures, as a
// picture or as a frame sheet (whose key colour is kept whole). The first byte picks the name
// (bits 0 and 1: .pcx, .PCX, .bmp, .BMP; bit 3 set: .png or .PNG by bit 0; bit 4 set: .aseprite
// or .ASE by bit 0) and the path (bit 2: frame sheet; bit 5 with it: a file of frames kept as
// its stack, as the player cuts it; bit 6: layers asked for by name); the rest is the file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_temp_dir.h"
#include "loaded_picture_check.h"
#include "picture/decoded_picture.h"
#include "picture/frame_grid.h"
#include "picture/pic_struct.h"
#include "picture/picture_loader.h"
#include "quiet_message_sink.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tamblin;
  if (size < 1) return 0;
  fuzz::SilenceMessageBoxes();

  // Both spellings of each extension reach the same reader; the odd bit checks that.
  static const char* const kNames[] = {"sheet.pcx", "sheet.PCX", "sheet.bmp", "sheet.BMP"};
  static const char* const kPngNames[] = {"sheet.png", "sheet.PNG"};
  static const char* const kAsepriteNames[] = {"sheet.aseprite", "sheet.ASE"};
  const char* name = (data[0] & 16) != 0  ? kAsepriteNames[data[0] & 1]
                     : (data[0] & 8) != 0 ? kPngNames[data[0] & 1]
                                          : kNames[data[0] & 3];
  const std::string path = fuzz::WriteTempFile(name, data + 1, size - 1);

  picture::PicListReset();
  const bool frame_sheet = (data[0] & 4) != 0;
  const bool stacked = frame_sheet && (data[0] & 32) != 0;
  picture::PictureRequest request;
  if ((data[0] & 64) != 0) request.layers = {"body"};
  picture::FrameStack stack;
  picture::PicStruct* pic =
      stacked ? picture::LoadFrameSheet(picture::ProgramPicList(), path.c_str(), request, &stack)
      : frame_sheet ? picture::LoadFrameSheet(path.c_str())
                    : picture::LoadPicture(path.c_str());
  if (pic != nullptr) {
    fuzz::CheckLoadedPicture(*pic);
    // A stack is a grid of whole frames, each with its duration where the file gives them, and
    // tags inside them.
    picture::FrameGrid grid;
    if (stacked && (stack.frame_count < 1 || stack.columns < 1 ||
                    !picture::FrameGridIn(static_cast<std::uint32_t>(pic->width),
                                          static_cast<std::uint32_t>(pic->height),
                                          static_cast<std::uint32_t>(stack.frame_count),
                                          static_cast<std::uint32_t>(stack.columns), &grid) ||
                    (!stack.durations.empty() &&
                     stack.durations.size() != static_cast<std::size_t>(stack.frame_count)))) {
      __builtin_trap();
    }
    for (const picture::DecodedTag& tag : stack.tags) {
      if (tag.from < 0 || tag.from > tag.to || tag.to >= stack.frame_count) __builtin_trap();
    }
  }
  picture::PicListClose();
  return 0;
}
