#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "picture_writers/bmp_writer.h"
#include "support/scratch_dir.h"

namespace tamblin::test {

// Colour-table entry i of the test pictures, distinct in every component: red i, green 255 - i,
// blue i ^ 0x55.
inline std::uint32_t TestRgb(int i) {
  return (static_cast<std::uint32_t>(i) << 16) | (static_cast<std::uint32_t>(255 - i) << 8) |
         static_cast<std::uint32_t>(i ^ 0x55);
}

// An uncompressed 8-bit BMP of `pixels`, rows top first, w bytes each, with the TestRgb
// colour table.
inline std::string BmpFile(int w, int h, const std::vector<std::uint8_t>& pixels) {
  picture_writers::IndexedPicture picture;
  picture.width = w;
  picture.height = h;
  picture.pixels = pixels;
  for (int i = 0; i < 256; ++i) {
    const std::uint32_t rgb = TestRgb(i);
    picture.palette[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>(rgb >> 16),
                                                    static_cast<std::uint8_t>(rgb >> 8),
                                                    static_cast<std::uint8_t>(rgb)};
  }
  const picture_writers::Bytes bytes = picture_writers::EncodeBmp(picture).Build();
  return std::string(bytes.begin(), bytes.end());
}

// Frame size of the test sheet, interior (what is drawn).
inline constexpr int kFrameSize = 10;

// A frame sheet of two 10 x 10 frames on index 0, bordered in index 7: frame 0 is index 3 with
// a diagonal of index 5, frame 1 is index 4 with an anti-diagonal of index 6.
inline std::string FrameSheetBmp() {
  const int w = 28;
  const int h = 14;
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w * h), 0);
  auto put = [&](int x, int y, std::uint8_t v) { pixels[static_cast<std::size_t>(y * w + x)] = v; };
  for (int frame = 0; frame < 2; ++frame) {
    const int left = 1 + frame * 13;
    for (int i = 0; i < 12; ++i) {
      put(left + i, 1, 7);
      put(left + i, 12, 7);
      put(left, 1 + i, 7);
      put(left + 11, 1 + i, 7);
    }
    for (int y = 0; y < kFrameSize; ++y) {
      for (int x = 0; x < kFrameSize; ++x) {
        const bool line = frame == 0 ? x == y : x == kFrameSize - 1 - y;
        put(left + 1 + x, 2 + y, static_cast<std::uint8_t>(line ? 5 + frame : 3 + frame));
      }
    }
  }
  return BmpFile(w, h, pixels);
}

// A background of w x h in indices 8 to 14, a diagonal pattern.
inline std::string BackgroundBmp(int w, int h) {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w * h));
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      pixels[static_cast<std::size_t>(y * w + x)] = static_cast<std::uint8_t>(8 + (x + y) % 7);
    }
  }
  return BmpFile(w, h, pixels);
}

// A settings file in `dir` playing the test sheet over a 320 x 200 background with the picture
// palette, moving 3 pixels right per tick without waiting; `changed` overrides keys.
inline std::string WriteTestSettings(const ScratchDir& dir,
                                     std::map<std::string, std::string> changed = {}) {
  const std::string sheet = dir.Write("sheet.bmp", FrameSheetBmp());
  const std::string background = dir.Write("background.bmp", BackgroundBmp(320, 200));
  std::map<std::string, std::string> values = {{"anim", sheet},
                                               {"background", background},
                                               {"BitBlt", "1"},
                                               {"start_x", "10"},
                                               {"start_y", "20"},
                                               {"accelerator_x", "3"},
                                               {"accelerator_y", "0"},
                                               {"time", "0"},
                                               {"key", "0"},
                                               {"change_frame", "1"},
                                               {"change_position", "1"},
                                               {"new_pos_after", "0"},
                                               {"new_frame_after", "0"},
                                               {"firstframe", "0"},
                                               {"lastframe", "0"},
                                               {"reverse", "0"},
                                               {"rle_encoding", "0"},
                                               {"width", "320"},
                                               {"height", "200"},
                                               {"backcol", "0"},
                                               {"double", "0"},
                                               {"zoom", "0"},
                                               {"status", "0"},
                                               {"grid", "0"},
                                               {"onion", "1,1"},
                                               {"palette", "0"},
                                               {"layout", "border"},
                                               {"cell_width", "0"},
                                               {"cell_height", "0"},
                                               {"tag", ""},
                                               {"backdrop", "colour"},
                                               {"backdrop_colour", "#000000"}};
  for (const auto& [key, value] : changed) values[key] = value;
  const char* const sections[][2] = {{"Filename", "anim background"},
                                     {"Animation",
                                      "BitBlt start_x start_y accelerator_x accelerator_y time "
                                      "key change_frame change_position new_pos_after "
                                      "new_frame_after firstframe lastframe reverse rle_encoding"},
                                     {"Window",
                                      "width height backcol double zoom status grid onion "
                                      "backdrop backdrop_colour"},
                                     {"Colors", "palette"},
                                     {"Frames", "layout cell_width cell_height tag"}};
  std::string text;
  for (const auto& section : sections) {
    text += std::string("[") + section[0] + "]\n";
    std::string keys = section[1];
    std::size_t start = 0;
    while (start < keys.size()) {
      std::size_t end = keys.find(' ', start);
      if (end == std::string::npos) end = keys.size();
      const std::string key = keys.substr(start, end - start);
      text += key + "=" + values[key] + "\n";
      start = end + 1;
    }
  }
  return dir.Write("test.tmb", text);
}

}  // namespace tamblin::test
