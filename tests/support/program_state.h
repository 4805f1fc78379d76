#pragma once

#include <gtest/gtest.h>

#include "clocks/clock.h"
#include "common/installed.h"
#include "common/memory.h"
#include "dialog/file_chooser.h"
#include "dialog/settings_dialog.h"
#include "display/anim_area.h"
#include "display/area_window.h"
#include "display/orientation.h"
#include "engine/between_steps.h"
#include "engine/input_state.h"
#include "engine/step_observer.h"
#include "engine/step_rate.h"
#include "form/dialog_host.h"
#include "picture/pic_struct.h"
#include "settings/settings.h"
#include "settings/settings_file.h"
#include "sheet/cut_table.h"
#include "support/recording_message_sink.h"

namespace tamblin::test {

// Every record the program keeps from one call to the next, as a fresh start has it: the
// settings record and the file it came from, the row order (top-down, as the query gives it
// on every display of ours), no allocation or surface set to fail, the picture list empty and
// open, the cut table empty, no step measured and no start asked for.
inline void ResetProgramState() {
  settings::current_settings = settings::InitialSettings();
  settings::current_settings_file.clear();
  display::SetRecommendedOrientation(-1);
  display::orientation = -1;
  common::FailAllocationsAfter(-1);
  display::FailSurfacesAfter(-1);
  picture::PicListClose();
  picture::PicListReset();
  sheet::ResetCutTable();
  engine::step_rate.Clear();
  dialog::start_requested = 0;
}

// The program's records fresh for the lifetime of the object, and again afterwards, with no
// service installed but a recorder of the message boxes: what a test needs it installs on top.
class FreshProgramState {
 public:
  FreshProgramState() { ResetProgramState(); }
  ~FreshProgramState() { ResetProgramState(); }
  FreshProgramState(const FreshProgramState&) = delete;
  FreshProgramState& operator=(const FreshProgramState&) = delete;

 private:
  common::ScopedInstall<clocks::Clock> no_clock_{nullptr};
  common::ScopedInstall<display::AreaWindowFactory> no_windows_{nullptr};
  common::ScopedInstall<engine::InputState> no_input_{nullptr};
  common::ScopedInstall<engine::StepObserver> no_observer_{nullptr};
  common::ScopedInstall<engine::BetweenSteps> no_work_{nullptr};
  common::ScopedInstall<form::DialogHost> no_dialogs_{nullptr};
  common::ScopedInstall<dialog::FileChooser> no_chooser_{nullptr};
};

// The fixture of every test that touches the program's records: they are fresh before the
// test and put back after it, and `sink` records the boxes it shows.
class ProgramStateTest : public ::testing::Test {
 private:
  // First, so that it outlives every member of the fixtures built on this one.
  FreshProgramState fresh_;

 protected:
  RecordingMessageSink sink;
};

}  // namespace tamblin::test
