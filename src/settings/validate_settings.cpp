#include "settings/validate_settings.h"

#include <cstring>

#include "common/message_box.h"
#include "settings/play_state.h"
#include "settings/settings.h"

namespace tamblin::settings {
namespace {

void CopyIntoPlayState(const Settings& settings, PlayState& state) {
  std::memcpy(state.anim_file, settings.anim, sizeof state.anim_file);
  std::memcpy(state.background_file, settings.background, sizeof state.background_file);
  // A full record field may lack its terminator; the play state's names always have one.
  state.anim_file[sizeof state.anim_file - 1] = '\0';
  state.background_file[sizeof state.background_file - 1] = '\0';
  state.start_x = settings.start_x;
  state.start_y = settings.start_y;
  state.step_x = settings.accelerator_x;
  state.step_y = settings.accelerator_y;
  state.delay = settings.time;
  state.keypress_mode = settings.key;
  state.change_frame = settings.change_frame;
  state.change_position = settings.change_position;
  state.new_pos_after = settings.new_pos_after;
  state.new_frame_after = settings.new_frame_after;
  state.first_frame_no = settings.firstframe;
  state.last_frame_no = settings.lastframe;
  state.play_mode = settings.reverse;
  state.pack_mode = settings.rle_encoding;
  state.colour_policy = settings.palette;
  state.background_colour = static_cast<std::uint8_t>(settings.backcol & 0xFF);
  state.area_width = settings.width;
  state.area_height = settings.height;
  state.doubled = settings.output_double;
  // Zoom 0 keeps what older settings files meant by `double`.
  state.zoom = settings.zoom >= kMinZoom && settings.zoom <= kMaxZoom
                   ? settings.zoom
                   : (settings.output_double != 0 ? 2 : 1);
  state.status_shown = settings.status != 0 ? 1 : 0;
}

}  // namespace

std::int32_t ValidateSettings() {
  PlayState& state = play_state;
  CopyIntoPlayState(current_settings, state);

  if (state.anim_file[0] == '\0') {
    common::ErrorBox("No anim filename");
    return 0;
  }
  if (state.change_frame != 0 && state.new_frame_after > 0) {
    common::ErrorBox(
        " 'Change frame' & 'New frame after positions' not possible - please unmark'Change "
        "frame'");
    return 0;
  }
  if (state.change_position != 0 && state.new_pos_after > 0) {
    common::ErrorBox(
        " 'Change position' & 'New position after frame' not possible - please unmark'Change "
        "position'");
    return 0;
  }

  // Playback reads -1 as never; a last frame of -1 becomes the sheet's last frame when loading.
  if (state.new_frame_after == 0) state.new_frame_after = -1;
  if (state.new_pos_after == 0) state.new_pos_after = -1;
  if (state.last_frame_no == 0) state.last_frame_no = -1;

  if (state.new_frame_after == 1) {
    common::ErrorBox(" 'New frame after .. positions' must be greater than 1");
    return 0;
  }
  if (state.new_pos_after == 1) {
    common::ErrorBox(" 'New position after .. frames' must be greater than 1");
    return 0;
  }
  return 1;
}

}  // namespace tamblin::settings
