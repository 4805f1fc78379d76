/*
 * Takes a settings file to a painted first picture in an in-memory window: the settings are read
 * and validated, then the animation is loaded, prepared and painted. Start runs these steps in a
 * fixed order and stops at the first failure. Palette then reads the colours out of the same area.
 */
#include "memory_playback.h"

#include "animation/load_animation.h"
#include "animation/prepare_animation.h"
#include "display/anim_area.h"
#include "display/area_events.h"
#include "display/orientation.h"
#include "picture/pic_struct.h"
#include "settings/settings_file.h"
#include "settings/validate_settings.h"

namespace tamblin::cli {

MemoryPlayback::~MemoryPlayback() {
  display::CloseAnimArea(area_);
  picture::PicListClose();
}

bool ReadCommandSettings(const std::string& settings_path, std::string* problem) {
  std::string reason;
  if (settings::ReadNamedSettings(settings_path, &reason)) return true;
  *problem = "cannot read settings file '" + settings_path + "': " + reason;
  return false;
}

bool MemoryPlayback::Start(const std::string& settings_path, std::string* problem) {
  if (!ReadCommandSettings(settings_path, problem)) return false;
  // From here on a failing step returns false and leaves problem untouched.
  if (settings::ValidateSettings(settings::current_settings, state_) == 0) return false;
  display::QueryOrientation();
  display::ResetSystemPalette();
  picture::PicListReset();
  if (animation::LoadAnimation(state_) == 0) return false;
  animation::PrepareAnimation(state_, area_);
  // The paint below and screen() both dereference factory_.last, so a preparation that made no
  // window must end here.
  if (area_.window == nullptr || factory_.last == nullptr) return false;
  display::PaintAnimArea(area_, state_.zoom, &factory_.last->screen);
  return true;
}

void MemoryPlayback::Palette(std::uint8_t rgb[256 * 3]) const {
  for (int i = 0; i < 256; ++i) {
    rgb[3 * i] = area_.colours[i].red;
    rgb[3 * i + 1] = area_.colours[i].green;
    rgb[3 * i + 2] = area_.colours[i].blue;
  }
}

}  // namespace tamblin::cli
