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
  display::CloseAnimArea();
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
  if (settings::ValidateSettings() == 0) return false;
  display::QueryOrientation();
  display::ResetSystemPalette();
  picture::PicListReset();
  if (animation::LoadAnimation() == 0) return false;
  animation::PrepareAnimation();
  if (display::anim_area.window == nullptr || factory_.last == nullptr) return false;
  display::PaintAnimArea(&factory_.last->screen);
  return true;
}

void MemoryPlayback::Palette(std::uint8_t rgb[256 * 3]) const {
  for (int i = 0; i < 256; ++i) {
    rgb[3 * i] = display::anim_area.colours[i].red;
    rgb[3 * i + 1] = display::anim_area.colours[i].green;
    rgb[3 * i + 2] = display::anim_area.colours[i].blue;
  }
}

}  // namespace tamblin::cli
