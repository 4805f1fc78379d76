#pragma once
// The frame sheets of the tests, drawn as pictures; BmpBytes (support/picture_files.h) makes
// their files. A sheet drawn straight into a picture record is a TestPic (support/test_pic.h),
// drawn the same way.
#include <cstdint>

#include "support/test_image.h"

namespace tamblin::test {

// A frame sheet on background index `key`: `frames` bordered 10 x 8 frames (interior 8 x 6)
// side by side in one band, frame f's interior drawn with index 20 + f, its top-left interior
// pixel with index 0 (which the key swap turns into the key).
inline TestPicture FrameSheet(int frames, std::uint8_t key) {
  TestPicture sheet(2 + frames * 11, 11, key);
  for (int f = 0; f < frames; ++f) {
    const int x0 = 1 + f * 11;
    DrawFrame(sheet, x0, 1, 10, 8, std::uint8_t{9},
              [f](int, int) { return static_cast<std::uint8_t>(20 + f); });
    sheet.At(x0 + 1, 2) = 0;
  }
  return sheet;
}

// Interior size of the frames of TwoFrameSheet.
inline constexpr int kFrameSize = 10;

// A frame sheet of two 10 x 10 frames on index 0, bordered in index 7: frame 0 is index 3 with
// a diagonal of index 5, frame 1 is index 4 with an anti-diagonal of index 6.
inline TestPicture TwoFrameSheet() {
  TestPicture sheet(28, 14, 0);
  for (int frame = 0; frame < 2; ++frame) {
    DrawFrame(sheet, 1 + frame * 13, 1, kFrameSize + 2, kFrameSize + 2, std::uint8_t{7},
              [frame](int x, int y) {
                const bool line = frame == 0 ? x == y : x == kFrameSize - 1 - y;
                return static_cast<std::uint8_t>(line ? 5 + frame : 3 + frame);
              });
  }
  return sheet;
}

// A background of w x h in indices 8 to 14, a diagonal pattern.
inline TestPicture DiagonalBackground(int w, int h) {
  TestPicture background(w, h, 0);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) background.At(x, y) = static_cast<std::uint8_t>(8 + (x + y) % 7);
  }
  return background;
}

}  // namespace tamblin::test
