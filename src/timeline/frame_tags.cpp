/*
 * Looks up an animation's frame tags and switches playback between one tag's range and all frames.
 * PlayTag writes range, play mode, direction and frame number into the play state together;
 * PlayNextTag steps through the tags by calling it, and PlayingTagName reads back the index it
 * stored. Index -1 stands for all frames, whose range and mode come from the all_ fields of the
 * state's tag record, so those must be set before PlayTag falls back on them.
 */
#include "timeline/frame_tags.h"

#include "picture/pic_struct.h"

namespace tamblin::timeline {

std::int32_t FindTag(const picture::PicStruct* pic, std::string_view name) {
  if (pic == nullptr) return -1;
  // The match is exact, letter case included.
  for (std::int32_t i = 0; i < pic->tag_count; ++i) {
    if (name == pic->tags[i].name) return i;
  }
  return -1;
}

std::string TagListText(const picture::PicStruct* pic) {
  if (pic == nullptr || pic->tag_count == 0) return "none";
  std::string names;
  for (std::int32_t i = 0; i < pic->tag_count; ++i) {
    if (i > 0) names += ", ";
    names += pic->tags[i].name;
  }
  return names;
}

void PlayTag(settings::PlayState& state, std::int32_t index) {
  const picture::PicStruct* pic = state.anim_pic;
  if (pic == nullptr || index < 0 || index >= pic->tag_count) {
    state.tag.index = -1;
    state.first_frame_no = state.tag.all_first;
    state.last_frame_no = state.tag.all_last;
    state.play_mode = state.tag.all_mode;
    state.frame_no = state.first_frame_no;
    state.direction =
        state.play_mode == settings::kPlayReverse ? settings::kBackward : settings::kForward;
    return;
  }
  const picture::FrameTag& tag = pic->tags[index];
  state.tag.index = index;
  state.first_frame_no = tag.from;
  state.last_frame_no = tag.to;
  state.play_mode = TagPlayMode(tag.direction);
  state.direction = TagStartDirection(tag.direction);
  state.frame_no = state.direction == settings::kBackward ? tag.to : tag.from;
}

// Both ping-pong directions share one mode and differ only in TagStartDirection. An unknown
// direction plays as Standard, forward.
std::int32_t TagPlayMode(std::int32_t direction) {
  switch (direction) {
    case picture::kTagReverse:
      return settings::kPlayReverse;
    case picture::kTagPingPong:
    case picture::kTagPingPongReverse:
      return settings::kPlayPingPong;
    default:
      return settings::kPlayStandard;
  }
}

std::int32_t TagStartDirection(std::int32_t direction) {
  const bool backward =
      direction == picture::kTagReverse || direction == picture::kTagPingPongReverse;
  return backward ? settings::kBackward : settings::kForward;
}

void PlayNextTag(settings::PlayState& state) {
  if (state.anim_pic == nullptr || state.anim_pic->tag_count == 0) return;
  const std::int32_t next = state.tag.index + 1;
  // With 3 tags the index runs -1, 0, 1, 2 and back to -1.
  PlayTag(state, next < state.anim_pic->tag_count ? next : -1);
}

std::string_view PlayingTagName(const settings::PlayState& state) {
  const picture::PicStruct* pic = state.anim_pic;
  // The index is checked against this animation's count before it reaches the tags array.
  if (pic == nullptr || state.tag.index < 0 || state.tag.index >= pic->tag_count) return {};
  return pic->tags[state.tag.index].name;
}

}  // namespace tamblin::timeline
