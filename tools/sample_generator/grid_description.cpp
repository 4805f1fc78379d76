/*
 * Builds the JSON text from the cell positions, sizes and counts that also come with the sheet's
 * drawing code. One pass over the cells fills the frames, then the picture itself is drawn just to
 * read its size for the meta block.
 */
#include "grid_description.h"

#include <nlohmann/json.hpp>

#include "walking_figure.h"

namespace tamblin::samples {

std::string WalkGridDescription() {
  nlohmann::ordered_json frames = nlohmann::ordered_json::object();
  // Counted from the first idle cell, so cell 8 reads entry 0.
  constexpr std::int32_t kIdleDurations[kGridIdleFrames] = {400, 200, 400, 200};
  for (std::int32_t cell = 0; cell < kWalkFrameCount + kGridIdleFrames; ++cell) {
    const bool walking = cell < kWalkFrameCount;
    // Named as editors name them, by sheet and number: sorted by name, "walk_grid 10" would
    // come before "walk_grid 2".
    const std::string name = "walk_grid " + std::to_string(cell);
    nlohmann::ordered_json frame;
    frame["frame"] = {{"x", GridCellX(cell)},
                      {"y", GridCellY(cell)},
                      {"w", kGridCellWidth},
                      {"h", kGridCellHeight}};
    frame["rotated"] = false;
    frame["trimmed"] = false;
    frame["spriteSourceSize"] = {{"x", 0}, {"y", 0}, {"w", kGridCellWidth}, {"h", kGridCellHeight}};
    frame["sourceSize"] = {{"w", kGridCellWidth}, {"h", kGridCellHeight}};
    frame["duration"] = walking ? 100 : kIdleDurations[cell - kWalkFrameCount];
    frames[name] = frame;
  }
  const IndexedPicture sheet = MakeWalkGrid();
  nlohmann::ordered_json description;
  description["frames"] = frames;
  // Braces holding only pairs that start with a string become JSON objects, other lists become
  // arrays, so frameTags is an array of two objects. Tag ends are inclusive, hence the - 1: 0 to 7
  // and 8 to 11.
  description["meta"] = {
      {"app", "tamblin-sample-generator"},
      {"image", "walk_grid.png"},
      {"format", "RGBA8888"},
      {"size", {{"w", sheet.width}, {"h", sheet.height}}},
      {"scale", "1"},
      {"frameTags",
       {{{"name", "walk"}, {"from", 0}, {"to", kWalkFrameCount - 1}, {"direction", "forward"}},
        {{"name", "idle"},
         {"from", kWalkFrameCount},
         {"to", kWalkFrameCount + kGridIdleFrames - 1},
         {"direction", "pingpong"}}}},
  };
  return description.dump(1, '\t') + "\n";
}

}  // namespace tamblin::samples
