#include "animation/area_fit.h"

#include <algorithm>
#include <cstdint>

#include "picture/pic_struct.h"

namespace tamblin::animation {

namespace {

// Frames are at most 400 pixels each way inside borders and 2048 in a grid or a description,
// so with any sensible margin the area fits every window; the margin is kept to what leaves it
// a valid area whatever the frames.
constexpr std::int32_t kMaxMargin = 4096;
static_assert(settings::kMaxFrameSide + 2 * kMaxMargin <= 32767 / 2);

}  // namespace

void FitAreaToFrames(settings::PlayState& state) {
  const picture::PicStruct* pic = state.anim_pic;
  if (pic == nullptr) return;
  if (state.area_margin >= 0 && state.background_file[0] == '\0') {
    const std::int32_t margin = std::min(state.area_margin, kMaxMargin);
    state.area_width = pic->width + 2 * margin;
    state.area_height = pic->height + 2 * margin;
  }
  if (state.centred_start != 0) {
    state.start_x = (state.area_width - pic->width) / 2;
    state.start_y = (state.area_height - pic->height) / 2;
  }
}

}  // namespace tamblin::animation
