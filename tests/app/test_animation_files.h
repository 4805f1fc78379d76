/*
 * Writes a complete settings file for playback tests, together with the two bitmaps it names by
 * default, into the caller's scratch directory. Defaults and the caller's overrides are merged in
 * one map first; a table of sections then decides which keys reach the text, under which heading
 * and in which order. The result is whatever the directory's write call returns for the settings
 * file.
 */
#pragma once

#include <map>
#include <string>

#include "support/picture_files.h"
#include "support/scratch_dir.h"
#include "support/test_sheet.h"

namespace tamblin::test {

// A settings file in `dir` playing the test sheet over a 320 x 200 background with the picture
// palette, moving 3 pixels right per tick without waiting; `changed` overrides keys.
inline std::string WriteTestSettings(const ScratchDir& dir,
                                     std::map<std::string, std::string> changed = {}) {
  // Both bitmaps are written before the map is built because their returned names become default
  // values. This happens even when `changed` replaces "anim" or "background".
  const std::string sheet = dir.Write("sheet.bmp", BmpBytes(TwoFrameSheet()));
  const std::string background =
      dir.Write("background.bmp", BmpBytes(DiagonalBackground(320, 200)));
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
  // Overrides win over defaults, and an empty value counts: {"background", ""} ends up as the line
  // "background=". A key that no section below lists stays in the map and is not written, so a new
  // setting needs an entry in both places.
  for (const auto& [key, value] : changed) values[key] = value;
  // Each row is a section name and its keys, separated by single spaces. The long lists are
  // adjacent literals joined by the compiler, so the space at the end of a piece matters: without
  // it "time " and "key" would become one key, "timekey".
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
      // The last key has no space after it, so it runs to the end of the string. For "anim
      // background" (15 characters) the first key ends at 4 and the next starts at 5; the second
      // ends at 15, which puts start at 16 and ends the loop.
      if (end == std::string::npos) end = keys.size();
      const std::string key = keys.substr(start, end - start);
      text += key + "=" + values[key] + "\n";
      start = end + 1;
    }
  }
  return dir.Write("test.tmb", text);
}

}  // namespace tamblin::test
