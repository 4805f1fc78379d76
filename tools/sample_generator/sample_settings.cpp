#include "sample_settings.h"

#include <map>
#include <utility>

#include "walking_figure.h"

namespace tamblin::samples {

namespace {

struct Key {
  const char* section;
  const char* name;
  std::string value;
};

// Every key in the order the program writes them, at the program's defaults; the text has the
// program's own layout (no blank lines, LF line ends).
std::vector<Key> DefaultKeys() {
  return {
      {"Filename", "anim", "Gehen.pcx"},
      {"Filename", "background", "Tropen.bmp"},
      {"Animation", "BitBlt", "1"},
      {"Animation", "start_x", "0"},
      {"Animation", "start_y", "300"},
      {"Animation", "accelerator_x", "50"},
      {"Animation", "accelerator_y", "0"},
      {"Animation", "time", "100"},
      {"Animation", "key", "0"},
      {"Animation", "change_frame", "1"},
      {"Animation", "change_position", "0"},
      {"Animation", "new_pos_after", "5"},
      {"Animation", "new_frame_after", "0"},
      {"Animation", "firstframe", "0"},
      {"Animation", "lastframe", "0"},
      {"Animation", "reverse", "0"},
      {"Animation", "rle_encoding", "1"},
      {"Window", "width", "640"},
      {"Window", "height", "480"},
      {"Window", "backcol", "0"},
      {"Window", "double", "0"},
      {"Window", "zoom", "0"},
      {"Window", "status", "0"},
      {"Window", "grid", "0"},
      {"Window", "onion", "1,1"},
      {"Window", "backdrop", "colour"},
      {"Window", "backdrop_colour", "#000000"},
      {"Colors", "palette", "2"},
      {"Frames", "layout", "border"},
      {"Frames", "cell_width", "0"},
      {"Frames", "cell_height", "0"},
      {"Frames", "margin", "0"},
      {"Frames", "spacing", "0"},
      {"Frames", "count", "0"},
      {"Frames", "tag", ""},
      {"Frames", "layers", ""},
      {"Frames", "durations", "1"},
  };
}

std::string SettingsText(const std::map<std::string, std::string>& changes) {
  std::vector<Key> keys = DefaultKeys();
  std::string text;
  std::string section;
  for (Key& key : keys) {
    const auto change = changes.find(key.name);
    if (change != changes.end()) key.value = change->second;
    if (section != key.section) {
      section = key.section;
      text += "[" + section + "]\n";
    }
    text += std::string(key.name) + "=" + key.value + "\n";
  }
  return text;
}

}  // namespace

std::vector<SampleFile> SampleSettingsFiles() {
  // Index 220 of the halftone palette is a light sky blue.
  const std::string halftone_sky = "220";
  const std::string cell_width = std::to_string(kGridCellWidth);
  const std::string cell_height = std::to_string(kGridCellHeight);
  return {
      {"walk.tmb", SettingsText({})},
      // The grid sheet cut by the [Frames] section: the eight walking cells only.
      {"grid.tmb", SettingsText({{"anim", "walk_grid.png"},
                                 {"layout", "grid"},
                                 {"cell_width", cell_width},
                                 {"cell_height", cell_height},
                                 {"margin", std::to_string(kGridMargin)},
                                 {"spacing", std::to_string(kGridSpacing)},
                                 {"count", std::to_string(kWalkFrameCount)}})},
      // The description's tags with its frame durations: standing and breathing in place, and
      // walking.
      {"idle_tag.tmb", SettingsText({{"anim", "walk_grid.json"},
                                     {"tag", "idle"},
                                     {"accelerator_x", "0"},
                                     {"start_x", "288"}})},
      {"walk_tag.tmb", SettingsText({{"anim", "walk_grid.json"}, {"tag", "walk"}})},
      {"walk_png.tmb", SettingsText({{"anim", "Gehen.png"}})},
      {"pingpong.tmb",
       SettingsText({{"reverse", "2"}, {"accelerator_x", "0"}, {"start_x", "288"}})},
      {"reverse.tmb",
       SettingsText({{"reverse", "1"}, {"accelerator_x", "-50"}, {"start_x", "560"}})},
      {"keypress.tmb", SettingsText({{"key", "1"},
                                     {"change_position", "1"},
                                     {"new_pos_after", "0"},
                                     {"accelerator_x", "10"}})},
      {"doubled.tmb", SettingsText({{"double", "1"},
                                    {"background", ""},
                                    {"width", "320"},
                                    {"height", "240"},
                                    {"backcol", halftone_sky},
                                    {"start_y", "100"},
                                    {"change_position", "1"},
                                    {"new_pos_after", "0"},
                                    {"accelerator_x", "8"}})},
      {"nobackground.tmb", SettingsText({{"background", ""}, {"backcol", halftone_sky}})},
      {"policy0.tmb",
       SettingsText(
           {{"palette", "0"}, {"background", ""}, {"backcol", std::to_string(kSheetSky)}})},
      // The editor's own files: the figure and its shadow walking over the beach, without the
      // file's sky and ground; the whole file (sky card and all) breathing in place; the indexed
      // file in its own palette.
      {"walk_layers.tmb",
       SettingsText(
           {{"anim", "walk_layers.aseprite"}, {"layers", "figure, shadow"}, {"tag", "walk"}})},
      {"idle_layers.tmb", SettingsText({{"anim", "walk_layers.aseprite"},
                                        {"tag", "idle"},
                                        {"accelerator_x", "0"},
                                        {"start_x", "280"},
                                        {"start_y", "168"}})},
      {"walk_indexed.tmb", SettingsText({{"anim", "walk_indexed.aseprite"},
                                         {"tag", "walk"},
                                         {"palette", "0"},
                                         {"background", ""},
                                         {"backcol", std::to_string(kSheetSky)}})},
      // True colour: the PNG sheet in its own colours over the background picture, the
      // described sheet over the checkerboard, and the PNG sheet over a colour of its own.
      {"truecolour.tmb", SettingsText({{"anim", "Gehen.png"}, {"palette", "4"}})},
      {"truecolour_checker.tmb", SettingsText({{"anim", "walk_grid.json"},
                                               {"tag", "walk"},
                                               {"background", ""},
                                               {"backdrop", "checker"},
                                               {"palette", "4"}})},
      {"truecolour_backdrop.tmb", SettingsText({{"anim", "Gehen.png"},
                                                {"background", ""},
                                                {"backdrop_colour", "#87CEEB"},
                                                {"palette", "4"}})},
  };
}

}  // namespace tamblin::samples
