/*
 * Lists the frames around the one to be drawn as tinted layers. It walks the play order both ways
 * from the state's place, keeps the frames by distance, then adds them from the farthest inward.
 */
#include "timeline/onion_frames.h"

#include <algorithm>

#include "overlay/onion_blend.h"
#include "timeline/play_order.h"

namespace tamblin::timeline {

overlay::OnionSkin OnionSkinFor(const settings::PlayState& state) {
  overlay::OnionSkin onion;
  if (state.onion_shown == 0 || state.anim_pic == nullptr) return onion;
  // These limits also keep the loops below inside their fixed arrays.
  const std::int32_t before = std::clamp(state.onion_before, 0, settings::kMaxOnionFrames);
  const std::int32_t after = std::clamp(state.onion_after, 0, settings::kMaxOnionFrames);

  std::int32_t before_frames[settings::kMaxOnionFrames] = {};
  std::int32_t after_frames[settings::kMaxOnionFrames] = {};
  const PlayPlace shown{state.frame_no, state.direction};
  PlayPlace place = shown;
  for (std::int32_t d = 0; d < before; ++d) {
    // Each step carries the direction along, so a ping-pong turns at its ends.
    place = PreviousPlace(place, state.first_frame_no, state.last_frame_no, state.play_mode);
    before_frames[d] = place.frame_no;
  }
  place = shown;
  for (std::int32_t d = 0; d < after; ++d) {
    place = NextPlace(place, state.first_frame_no, state.last_frame_no, state.play_mode);
    after_frames[d] = place.frame_no;
  }

  const auto add = [&](std::int32_t frame, std::uint32_t tint, std::int32_t distance) {
    // A short range comes round to the drawn frame itself: in a Standard range of two, distance 2
    // does.
    if (frame == state.frame_no || onion.count >= overlay::kMaxOnionLayers) return;
    onion.layers[onion.count++] = {frame, tint, overlay::OnionOpacity(distance)};
  };
  // With before = 2 and after = 1 the order is before 2, after 1, before 1.
  for (std::int32_t d = std::max(before, after); d >= 1; --d) {
    if (d <= after) add(after_frames[d - 1], overlay::kOnionAfterTint, d);
    if (d <= before) add(before_frames[d - 1], overlay::kOnionBeforeTint, d);
  }
  return onion;
}

}  // namespace tamblin::timeline
