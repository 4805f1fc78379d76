#include "memory_playback.h"

#include "picture/pic_struct.h"
#include "playback/anim_area.h"
#include "playback/area_events.h"
#include "playback/load_animation.h"
#include "playback/orientation.h"
#include "playback/prepare_animation.h"
#include "settings/settings_file.h"
#include "settings/validate_settings.h"

namespace tamblin::cli {

MemoryPlayback::~MemoryPlayback() {
  playback::CloseAnimArea();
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
  playback::QueryOrientation();
  playback::ResetSystemPalette();
  picture::PicListReset();
  if (playback::LoadAnimation() == 0) return false;
  playback::PrepareAnimation();
  if (playback::anim_area.window == nullptr || factory_.last == nullptr) return false;
  playback::PaintAnimArea(&factory_.last->screen);
  return true;
}

void MemoryPlayback::Palette(std::uint8_t rgb[256 * 3]) const {
  for (int i = 0; i < 256; ++i) {
    rgb[3 * i] = playback::anim_area.colours[i].red;
    rgb[3 * i + 1] = playback::anim_area.colours[i].green;
    rgb[3 * i + 2] = playback::anim_area.colours[i].blue;
  }
}

}  // namespace tamblin::cli
