#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "app/test_animation_files.h"
#include "display/anim_area.h"
#include "settings/play_state.h"
#include "settings/settings.h"
#include "settings/settings_file.h"
#include "settings/validate_settings.h"
#include "support/program_state.h"
#include "support/scratch_dir.h"

namespace tamblin::test {

// A play state and area of its own for every test, as the run cycle owns them, fresh
// program-wide records, a message recorder, and a scratch folder holding the test animation;
// released again afterwards so no test sees another's pictures or area.
class AppStateTest : public ProgramStateTest {
 protected:
  void TearDown() override { display::CloseAnimArea(anim_area); }

  // Reads and accepts the test settings, as a "Start" in the dialog would.
  bool StartWith(const std::string& file) { return StartWith(file, play_state); }
  bool StartWith(const std::string& file, settings::PlayState& state) {
    settings::ReadSettings(file);
    return settings::ValidateSettings(settings::current_settings, state) != 0;
  }

  settings::PlayState play_state{};
  display::AnimArea anim_area{};
  ScratchDir dir;
};

}  // namespace tamblin::test
