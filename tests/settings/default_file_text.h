/*
 * Builds the text that a settings file is expected to hold, so tests can compare whole files byte
 * for byte. The table keeps sections and keys in the order they are written, and NewFile turns it
 * into text, with changed values, a choice of sections and another line end where a test asks for
 * them. A new or changed default has to be entered here as well.
 */
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace tamblin::test {

// Every key in file order with their default value texts.
inline const std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>>
    kDefaultLayout = {
        {"Filename", {{"anim", "Gehen.pcx"}, {"background", "Tropen.bmp"}}},
        {"Animation",
         {{"BitBlt", "1"},
          {"start_x", "0"},
          {"start_y", "300"},
          {"accelerator_x", "50"},
          {"accelerator_y", "0"},
          {"time", "100"},
          {"key", "0"},
          {"change_frame", "1"},
          {"change_position", "0"},
          {"new_pos_after", "5"},
          {"new_frame_after", "0"},
          {"firstframe", "0"},
          {"lastframe", "0"},
          {"reverse", "0"},
          {"rle_encoding", "1"}}},
        {"Window",
         {{"width", "640"},
          {"height", "480"},
          {"backcol", "0"},
          {"double", "0"},
          {"zoom", "0"},
          {"status", "0"},
          {"grid", "0"},
          {"onion", "1,1"},
          {"backdrop", "colour"},
          {"backdrop_colour", "#000000"}}},
        {"Colors", {{"palette", "2"}}},
        {"Frames",
         {{"layout", "border"},
          {"cell_width", "0"},
          {"cell_height", "0"},
          {"margin", "0"},
          {"spacing", "0"},
          {"count", "0"},
          {"tag", ""},
          {"layers", ""},
          {"durations", "1"}}},
};

// The text of a new settings file holding the defaults except `changed`, with some sections
// left out when they are expected elsewhere in the file.
inline std::string NewFile(const std::map<std::string, std::string>& changed = {},
                           const std::vector<std::string>& sections = {"Filename", "Animation",
                                                                       "Window", "Colors",
                                                                       "Frames"},
                           const std::string& eol = "\n") {
  // Sections come out in the order the caller lists them, keys in table order. A section name that
  // is not in the table adds nothing.
  std::string text;
  for (const std::string& wanted : sections) {
    for (const auto& [section, keys] : kDefaultLayout) {
      if (section != wanted) continue;
      text += "[" + section + "]" + eol;
      for (const auto& [key, value] : keys) {
        // Looked up by key name alone, which works because no name occurs in two sections.
        // {"time", "33"} gives time=33 under [Animation], while a misspelt name is silently
        // ignored.
        const auto found = changed.find(key);
        text += key + "=" + (found == changed.end() ? value : found->second) + eol;
      }
    }
  }
  return text;
}

}  // namespace tamblin::test
