#include "animation/stacked_frames.h"

#include <string>
#include <vector>

#include "common/message_box.h"
#include "picture/pic_struct.h"
#include "picture/picture_loader.h"
#include "sheet/frame_placement.h"
#include "sheet/placed_frame_cutter.h"

namespace tamblin::animation {

bool CutStackedFrames(picture::PicStruct* pic, const char* path, const picture::FrameStack& stack,
                      std::int32_t pack, std::int32_t orientation) {
  // The loader gave a stack of whole frames; anything else is no stack to cut.
  if (stack.frame_count < 1 || pic->height % stack.frame_count != 0 ||
      (!stack.durations.empty() &&
       stack.durations.size() != static_cast<std::size_t>(stack.frame_count))) {
    common::ErrorBox(std::string(path) + ": its frames do not fill the picture");
    return false;
  }
  const std::int32_t height = pic->height / stack.frame_count;
  std::vector<sheet::FramePlacement> places;
  places.reserve(static_cast<std::size_t>(stack.frame_count));
  for (std::int32_t i = 0; i < stack.frame_count; ++i) {
    places.push_back({0, i * height, pic->width, height, 0, 0});
  }
  if (!sheet::CutPlacedFrames(pic, places, pic->width, height, pack, orientation)) {
    common::ErrorBox(path);
    return false;
  }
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
