#include "settings/validate_settings.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "common/aseprite_name.h"
#include "common/message_box.h"
#include "common/sheet_description_name.h"
#include "settings/backdrop_colour.h"
#include "settings/layer_names.h"
#include "settings/onion_setting.h"
#include "settings/play_state.h"
#include "settings/settings.h"
#include "settings/settings_file.h"
#include "settings/settings_path.h"
#include "settings/text_field.h"

namespace tamblin::settings {
namespace {

// The picture `name` (a record field, terminated or not) names, as the play state keeps it: found
// from the current folder or beside the settings file. A path that would not fit the field stays
// the name as written, which the loader then reports.
template <std::size_t N>
void CopyPictureName(char (&target)[N], const char (&name)[N]) {
  const std::string_view written(name, strnlen(name, N));
  const std::string found = PictureFilePath(written, current_settings_file);
  const std::string_view kept = found.size() < N ? std::string_view(found) : written;
  // A full record field may lack its terminator; the play state's names always have one.
  const std::size_t length = std::min(kept.size(), N - 1);
  std::memset(target, 0, N);
  std::memcpy(target, kept.data(), length);
}

void CopyIntoPlayState(const Settings& settings, PlayState& state) {
  CopyPictureName(state.anim_file, settings.anim);
  CopyPictureName(state.background_file, settings.background);
  // Known again once the new animation file is loaded.
  state.sheet_file[0] = '\0';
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
  state.BitBlt = settings.BitBlt != 0 ? 1 : 0;
  FramesChoice& frames = state.frames;
  const std::string_view layout(settings.layout, strnlen(settings.layout, sizeof settings.layout));
  frames.layout = layout == kLayoutGrid ? kGridLayout : kBorderLayout;
  frames.cell_width = settings.cell_width;
  frames.cell_height = settings.cell_height;
  frames.margin = settings.margin;
  frames.spacing = settings.spacing;
  frames.count = settings.count;
  std::memcpy(frames.tag, settings.tag, sizeof frames.tag);
  frames.tag[sizeof frames.tag - 1] = '\0';
  std::memcpy(frames.layers, settings.layers, sizeof frames.layers);
  frames.layers[sizeof frames.layers - 1] = '\0';
  frames.durations = settings.durations;
  // Zoom 0 keeps what older settings files meant by `double`.
  state.zoom = settings.zoom >= kMinZoom && settings.zoom <= kMaxZoom
                   ? settings.zoom
                   : (settings.output_double != 0 ? 2 : 1);
  state.status_shown = settings.status != 0 ? 1 : 0;
  state.grid_shown = settings.grid != 0 ? 1 : 0;
  // What the view keys changed lasts until the next "Start", as every key's change does.
  state.paused = 0;
  state.speed_shift = 0;
  state.speed_carry = 0;
  state.onion_shown = 0;
  const std::optional<OnionFrames> onion = ParseOnionFrames(
      std::string_view(settings.onion, strnlen(settings.onion, sizeof settings.onion)));
  state.onion_before = onion ? onion->before : OnionFrames{}.before;
  state.onion_after = onion ? onion->after : OnionFrames{}.after;
  const std::string_view backdrop = FieldText(settings.backdrop);
  state.backdrop = backdrop == kBackdropCheckerName ? kBackdropChecker : kBackdropColour;
  std::uint32_t colour = 0;
  state.backdrop_colour =
      ParseBackdropColour(FieldText(settings.backdrop_colour), &colour) ? colour : 0;
  state.backdrop_shown = state.backdrop;
}

bool Refuse(const std::string& text) {
  common::ErrorBox(text);
  return false;
}

// The [Window] onion text, which holds two counts.
bool CheckOnion(const Settings& settings) {
  const std::string_view onion(settings.onion, strnlen(settings.onion, sizeof settings.onion));
  // An empty value is the default, as a settings file read without the key gives it.
  if (onion.empty() || ParseOnionFrames(onion)) return true;
  return Refuse("[Window] onion: \"" + std::string(onion) +
                "\" is not two frame counts; use before,after, each 0 to " +
                std::to_string(kMaxOnionFrames) + " (like 1,1)");
}

// The true-colour backdrop keys, which only their own texts can make unusable.
bool CheckBackdrop(const Settings& settings) {
  const std::string_view backdrop = FieldText(settings.backdrop);
  if (!backdrop.empty() && backdrop != kBackdropColourName && backdrop != kBackdropCheckerName) {
    return Refuse("[Window] backdrop: \"" + std::string(backdrop) +
                  "\" is not a backdrop; use colour or checker");
  }
  const std::string_view colour = FieldText(settings.backdrop_colour);
  std::uint32_t value = 0;
  if (!colour.empty() && !ParseBackdropColour(colour, &value)) {
    return Refuse("[Window] backdrop_colour: \"" + std::string(colour) +
                  "\" is not a colour; write it as #RRGGBB, for example #336699");
  }
  return true;
}

// The [Frames] values that no sheet could use. A sheet description lays out its own frames and
// an .aseprite file brings them, so the grid keys are checked only when a picture is cut as a
// grid.
bool CheckFrames(const Settings& settings, const PlayState& state) {
  const std::string_view layout(settings.layout, strnlen(settings.layout, sizeof settings.layout));
  if (!layout.empty() && layout != kLayoutBorder && layout != kLayoutGrid) {
    return Refuse("[Frames] layout: \"" + std::string(layout) +
                  "\" is not a layout; use border or grid");
  }
  const std::string_view layers(settings.layers, strnlen(settings.layers, sizeof settings.layers));
  if (!LayerNamesWhole(layers)) {
    return Refuse("[Frames] layers: \"" + std::string(layers) +
                  "\" has an empty name; give layer names apart by commas, or nothing for the "
                  "visible layers");
  }
  if (state.frames.layout != kGridLayout || common::IsSheetDescriptionName(state.anim_file) ||
      common::IsAsepriteName(state.anim_file)) {
    return true;
  }
  struct Key {
    const char* name;
    const std::int32_t& value;
    std::int32_t low;
    std::int32_t high;
  };
  const Key keys[] = {
      {"cell_width", settings.cell_width, 1, kMaxFrameSide},
      {"cell_height", settings.cell_height, 1, kMaxFrameSide},
      {"margin", settings.margin, 0, INT32_MAX},
      {"spacing", settings.spacing, 0, INT32_MAX},
      {"count", settings.count, 0, INT32_MAX},
  };
  for (const Key& key : keys) {
    if (key.value >= key.low && key.value <= key.high) continue;
    std::string text = "[Frames] " + std::string(key.name) + " is " +
                       NumberAsWritten(settings, key.value) + "; with layout=grid it must be ";
    text += key.high == INT32_MAX ? std::to_string(key.low) + " or more"
                                  : std::to_string(key.low) + " to " + std::to_string(key.high);
    return Refuse(text);
  }
  return true;
}

constexpr std::int32_t kMaxSide = 32767;
constexpr std::int32_t kMaxDoubledSide = kMaxSide / 2;

// The largest width whose surface row, rounded up to a multiple of 4, is at most `side`.
constexpr std::int32_t RowFits(std::int32_t side) { return side / 4 * 4; }

}  // namespace

std::string AreaSizeRefusal(std::int32_t width, std::int32_t height, bool doubled,
                            bool from_background, const std::string& width_text,
                            const std::string& height_text) {
  const std::int32_t max_side = doubled ? kMaxDoubledSide : kMaxSide;
  // Doubling a row of 16383 stays within the window's size; only the single-size surface row
  // can outgrow 32767 by its rounding. A background's width is already its rounded row.
  const std::int32_t max_width = doubled && !from_background ? max_side : RowFits(max_side);
  const std::string with_double = doubled ? " with 'Output-double'" : "";
  const auto range = [](std::int32_t max) { return "1 to " + std::to_string(max); };
  if (from_background) {
    if (width < 1 || width > max_width) {
      return "The background picture must be " + range(max_width) + " pixels wide" + with_double;
    }
    if (height < 1 || height > max_side) {
      return "The background picture must be " + range(max_side) + " pixels high" + with_double;
    }
    return {};
  }
  const std::string rule = doubled ? "; with 'Output-double' it must be " : "; it must be ";
  if (width < 1 || width > max_width) {
    return "'Width' is " + (width_text.empty() ? std::to_string(width) : width_text) + rule +
           range(max_width);
  }
  if (height < 1 || height > max_side) {
    return "'Height' is " + (height_text.empty() ? std::to_string(height) : height_text) + rule +
           range(max_side);
  }
  return {};
}

bool ValidateBackgroundSize(const PlayState& state) {
  if (state.background_file[0] == '\0') return true;
  const std::string refusal =
      AreaSizeRefusal(state.area_width, state.area_height, state.doubled != 0, true);
  if (refusal.empty()) return true;
  Refuse(refusal);
  return false;
}

std::int32_t ValidateSettings(const Settings& settings, PlayState& state) {
  CopyIntoPlayState(settings, state);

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
  if (!CheckFrames(settings, state)) return 0;
  if (!CheckOnion(settings)) return 0;
  if (!CheckBackdrop(settings)) return 0;
  // A background's size replaces Width and Height; it is checked once it is loaded.
  if (state.background_file[0] == '\0') {
    const std::string refusal = AreaSizeRefusal(
        state.area_width, state.area_height, state.doubled != 0, false,
        NumberAsWritten(settings, settings.width), NumberAsWritten(settings, settings.height));
    if (!refusal.empty()) {
      Refuse(refusal);
      return 0;
    }
  }
  return 1;
}

}  // namespace tamblin::settings
