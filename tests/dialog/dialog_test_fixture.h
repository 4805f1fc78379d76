#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "dialog/settings_dialog.h"
#include "fake_dialog.h"
#include "settings/settings.h"
#include "settings/settings_path.h"
#include "support/program_state.h"
#include "support/scratch_dir.h"

namespace tamblin::test {

// Points the settings folder into a scratch folder for the test's lifetime, so that the real
// ~/.config is never touched.
class ScopedConfigHome {
 public:
  explicit ScopedConfigHome(const std::string& folder) {
    if (const char* old = std::getenv("XDG_CONFIG_HOME")) previous_ = old;
    ::setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
  }
  ~ScopedConfigHome() {
    if (previous_)
      ::setenv("XDG_CONFIG_HOME", previous_->c_str(), 1);
    else
      ::unsetenv("XDG_CONFIG_HOME");
  }

 private:
  std::optional<std::string> previous_;
};

// A fresh settings record and dialog state, a scratch settings folder, recorded boxes.
class DialogTest : public ProgramStateTest {
 protected:
  std::string DefaultFile() const { return settings::SettingsFilePath("tamblin.ini"); }

  ScratchDir scratch;
  ScopedConfigHome config_home{scratch.File("config")};
};

}  // namespace tamblin::test
