/*
 * Splits the single picture of a multi-frame file into a list of frames and puts the file's own
 * timing and tags on them. The stack's counts are checked against the picture first, then turned
 * into one rectangle for each frame for the shared cutter. Durations and tags come last because
 * they belong to the frames the cut makes.
 */
#include "animation/stacked_frames.h"

#include <string>
#include <vector>

#include "common/message_box.h"
#include "picture/frame_grid.h"
#include "picture/pic_struct.h"
#include "picture/picture_loader.h"
#include "sheet/frame_placement.h"
#include "sheet/placed_frame_cutter.h"

namespace tamblin::animation {

bool CutStackedFrames(picture::PicStruct* pic, const char* path, const picture::FrameStack& stack,
                      std::int32_t pack, std::int32_t orientation) {
  // The loader gave a grid of whole frames; anything else is no layout to cut.
  picture::FrameGrid grid;
  // The sizes are tested before the casts, as a negative one would turn into a huge unsigned
  // value. Durations may be missing altogether, but a partial list is refused.
  if (stack.frame_count < 1 || stack.columns < 1 || pic->width <= 0 || pic->height <= 0 ||
      !picture::FrameGridIn(static_cast<std::uint32_t>(pic->width),
                            static_cast<std::uint32_t>(pic->height),
                            static_cast<std::uint32_t>(stack.frame_count),
                            static_cast<std::uint32_t>(stack.columns), &grid) ||
      (!stack.durations.empty() &&
       stack.durations.size() != static_cast<std::size_t>(stack.frame_count))) {
    common::ErrorBox(std::string(path) + ": its frames do not fill the picture");
    return false;
  }
  const auto width = static_cast<std::int32_t>(grid.width);
  const auto height = static_cast<std::int32_t>(grid.height);
  const auto columns = static_cast<std::int32_t>(grid.columns);
  std::vector<sheet::FramePlacement> places;
  places.reserve(static_cast<std::size_t>(stack.frame_count));
  for (std::int32_t i = 0; i < stack.frame_count; ++i) {
    // Row by row: with 4 columns of 32 x 24 frames, frame 5 starts at x = 5 % 4 * 32 = 32, y = 5 /
    // 4 * 24 = 24.
    places.push_back({i % columns * width, i / columns * height, width, height, 0, 0});
  }
  if (!sheet::CutPlacedFrames(pic, places, width, height, pack, orientation)) {
    common::ErrorBox(path);
    return false;
  }
  // Durations go to the nodes by position in the list; with none given, the nodes keep what the
  // cut left.
  std::size_t i = 0;
  for (picture::FrameNode* node = pic->first_frame; node != nullptr && i < stack.durations.size();
       node = node->next) {
    node->duration = stack.durations[i++];
  }
  if (!picture::AttachTags(pic, stack.tags)) {
    picture::PicFreeTags(pic);
    common::ErrorBox(std::string(path) + ": no memory for its tags");
    return false;
  }
  return true;
}

}  // namespace tamblin::animation
