#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "app/test_animation_files.h"
#include "display/anim_area.h"
#include "display/composition.h"
#include "display/orientation.h"
#include "picture/pic_struct.h"
#include "settings/play_state.h"
#include "settings/settings.h"
#include "settings/settings_file.h"
#include "settings/validate_settings.h"
#include "support/recording_message_sink.h"
#include "support/scratch_dir.h"

namespace tamblin::test {

// Fresh program-wide records for every test, a message recorder, and a scratch folder holding
// the test animation; released again afterwards so no test sees another's pictures or area.
class AppStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    settings::play_state = settings::PlayState{};
    settings::current_settings = settings::Settings{};
    display::anim_area = display::AnimArea{};
    display::old_x = 0;
    display::old_y = 0;
    picture::PicListReset();
  }

  void TearDown() override {
    display::CloseAnimArea();
    picture::PicListClose();
    picture::PicListReset();
  }

  // Reads and accepts the test settings, as a "Start" in the dialog would.
  bool StartWith(const std::string& file) {
    settings::ReadSettings(file);
    return settings::ValidateSettings() != 0;
  }

  RecordingMessageSink sink;
  ScratchDir dir;
};

}  // namespace tamblin::test
