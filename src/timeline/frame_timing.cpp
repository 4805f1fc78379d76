#include "timeline/frame_timing.h"

#include <algorithm>

#include "picture/pic_struct.h"

namespace tamblin::timeline {

namespace {

const picture::FrameNode* FrameAt(const picture::PicStruct* pic, std::int32_t index) {
  if (pic == nullptr || index < 0) return nullptr;
  const picture::FrameNode* node = pic->first_frame;
  for (std::int32_t i = 0; node != nullptr && i < index; ++i) node = node->next;
  return node;
}

}  // namespace

std::int32_t LongestDuration(const picture::PicStruct* pic) {
  std::int32_t longest = picture::kNoDuration;
  if (pic == nullptr) return longest;
  for (const picture::FrameNode* node = pic->first_frame; node != nullptr; node = node->next) {
    longest = std::max(longest, node->duration);
  }
  return longest;
}

bool DurationsPlay(const settings::PlayState& state) {
  if (state.frames.durations == 0 || state.keypress_mode != 0) return false;
  // Sheets that give durations give one to every frame, so the first frame tells.
  const picture::PicStruct* pic = state.anim_pic;
  return pic != nullptr && pic->first_frame != nullptr && pic->first_frame->duration >= 0;
}

std::uint32_t TickWait(const settings::PlayState& state, std::int32_t frame) {
  if (DurationsPlay(state)) {
    // A frame number outside the list draws nothing (or the first frame, for a negative one);
    // it waits the tick time.
    if (const picture::FrameNode* node = FrameAt(state.anim_pic, frame)) {
      const std::int64_t wait = std::int64_t{node->duration} + state.duration_offset;
      return static_cast<std::uint32_t>(std::clamp<std::int64_t>(wait, 0, INT32_MAX));
    }
  }
  return state.delay > 0 ? static_cast<std::uint32_t>(state.delay) : 0;
}

void MoveDurationOffset(settings::PlayState& state, std::int32_t change) {
  const std::int64_t floor = -std::int64_t{std::max(0, LongestDuration(state.anim_pic))};
  state.duration_offset = static_cast<std::int32_t>(
      std::clamp<std::int64_t>(std::int64_t{state.duration_offset} + change, floor, INT32_MAX));
}

}  // namespace tamblin::timeline
