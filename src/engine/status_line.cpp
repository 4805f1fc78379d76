#include "engine/status_line.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "picture/pic_struct.h"
#include "timeline/speed_dial.h"

namespace tamblin::engine {
namespace {

constexpr const char* kSeparator = " \xC2\xB7 ";  // a middle dot between spaces

const char* ModeName(std::int32_t play_mode) {
  // Any other value steps through the frames as Standard does.
  switch (play_mode) {
    case settings::kPlayReverse:
      return "Reverse";
    case settings::kPlayPingPong:
      return "Ping-Pong";
    default:
      return "Standard";
  }
}

}  // namespace

std::string StatusText(const settings::PlayState& state, const StatusInfo& info) {
  const std::int32_t frame = state.shown_frame >= 0 ? state.shown_frame : state.frame_no;
  const std::int32_t count = state.anim_pic != nullptr ? state.anim_pic->frame_count : 0;
  // Rounded to tenths before printing, so 9.96 reads 10.0 and a rate never prints as -0.0.
  const double fps =
      std::isfinite(info.fps) && info.fps > 0 ? std::round(std::min(info.fps, 1e9) * 10) / 10 : 0;

  char numbers[160];
  std::snprintf(numbers, sizeof numbers, "frame %lld/%d", static_cast<long long>(frame) + 1, count);
  std::string text = numbers;
  text += kSeparator;
  text += info.tag.empty() ? "all" : info.tag;
  std::snprintf(numbers, sizeof numbers, "%s%u ms%s%.1f fps%sx %d y %d%s", kSeparator,
                state.last_wait, kSeparator, fps, kSeparator, state.pos_x, state.pos_y, kSeparator);
  text += numbers;
  text += ModeName(state.play_mode);
  if (state.keypress_mode != 0) text += ", keypress";
  std::snprintf(numbers, sizeof numbers, "%s%dx", kSeparator, state.zoom);
  text += numbers;
  // What the view keys changed, only while it differs from plain playing.
  if (state.speed_shift != 0)
    text += kSeparator + timeline::SpeedText(state.speed_shift) + " speed";
  if (state.paused != 0) text += std::string(kSeparator) + "paused";
  if (state.onion_shown != 0) {
    std::snprintf(numbers, sizeof numbers, "%sonion %d,%d", kSeparator, state.onion_before,
                  state.onion_after);
    text += numbers;
  }
  if (state.grid_shown != 0) text += std::string(kSeparator) + "grid";
  if (info.reload_result.empty()) return text;
  if (info.reload_failed) return info.reload_result + kSeparator + text;
  return text + kSeparator + info.reload_result;
}

}  // namespace tamblin::engine
