#include "timeline/play_order.h"

#include <algorithm>

#include "common/wrapping.h"

namespace tamblin::timeline {

using common::WrapAdd;
using common::WrapSub;
using settings::kBackward;
using settings::kForward;

PlayPlace NextPlace(PlayPlace place, std::int32_t first, std::int32_t last,
                    std::int32_t play_mode) {
  if (place.direction == kForward) {
    place.frame_no = WrapAdd(place.frame_no, 1);
    if (place.frame_no > last) {
      if (play_mode == settings::kPlayPingPong) {
        // A range of one frame turns onto that frame, not onto the one below the range.
        place.frame_no = std::max(WrapSub(last, 1), first);
        place.direction = kBackward;
      } else {
        place.frame_no = first;
      }
    }
  } else {
    place.frame_no = WrapSub(place.frame_no, 1);
    if (place.frame_no < first) {
      if (play_mode == settings::kPlayReverse) {
        place.frame_no = last;
      } else {
        place.frame_no = std::min(WrapAdd(first, 1), last);
        place.direction = kForward;
      }
    }
  }
  return place;
}

PlayPlace PreviousPlace(PlayPlace place, std::int32_t first, std::int32_t last,
                        std::int32_t play_mode) {
  const std::int32_t n = place.frame_no;
  // A range of one frame (or none) plays one frame whatever the way.
  if (first >= last) return {first, place.direction};
  if (play_mode == settings::kPlayPingPong) {
    // Both ways at an end lead to the same next frame, so the way there does not matter:
    // the bottom was reached coming down, the top going up.
    if (n <= first) return {WrapAdd(first, 1), kBackward};
    if (n >= last) return {WrapSub(last, 1), kForward};
    return place.direction == kForward ? PlayPlace{WrapSub(n, 1), kForward}
                                       : PlayPlace{WrapAdd(n, 1), kBackward};
  }
  if (place.direction == kForward) {
    // Forward in Standard and Reverse alike: the top starts over at the bottom.
    if (n <= first) return {last, kForward};
    return {std::min(WrapSub(n, 1), last), kForward};
  }
  if (play_mode == settings::kPlayReverse) {
    if (n >= last) return {first, kBackward};
    return {std::max(WrapAdd(n, 1), first), kBackward};
  }
  // Standard running down: it came down from the frame above; at the top nothing came before,
  // and Standard's own order has the frame below.
  if (n >= last) return {WrapSub(last, 1), kForward};
  return {std::max(WrapAdd(n, 1), first), kBackward};
}

void RetreatFrame(settings::PlayState& state) {
  const PlayPlace place = PreviousPlace({state.frame_no, state.direction}, state.first_frame_no,
                                        state.last_frame_no, state.play_mode);
  state.frame_no = place.frame_no;
  state.direction = place.direction;
}

}  // namespace tamblin::timeline
