/*
 * Runs the tool's settings command in a scratch folder and checks what it prints, what it writes
 * and its exit code. Each run goes through the shell with standard error sent to a file, so that
 * printed settings and messages can be checked apart. Expected texts are built with NewFile, the
 * default file with the given values replaced.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "settings/default_file_text.h"
#include "support/scratch_dir.h"
#include "tools/cli_runner.h"

namespace tamblin::test {
namespace {

struct SettingsRun : CliRun {
  std::string err;
};

// Runs the tool through the shell in `folder`, with its own settings folder under `folder`.
SettingsRun RunCli(const ScratchDir& scratch, const std::string& arguments) {
  // The first initializer fills the CliRun base. Pointing XDG_CONFIG_HOME into the scratch folder
  // keeps the user's own settings out of the test.
  SettingsRun run{RunShell("cd '" + scratch.path().string() + "' && XDG_CONFIG_HOME='" +
                           scratch.File("config") + "' '" + kCli + "' settings " + arguments +
                           " 2>'" + scratch.File("stderr.txt") + "'"),
                  {}};
  // RunShell has waited for the shell by now, so the file is complete; the next run overwrites it.
  run.err = scratch.Read("stderr.txt");
  return run;
}

class CliSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(kCli)) GTEST_SKIP() << "tamblin-cli is not built";
  }
  ScratchDir scratch_;
};

TEST_F(CliSettingsTest, PrintsTheRecordAsReadAndWritesBareNamesInTheCurrentFolder) {
  // The palette value 9 must come back as 4, while -20 is kept.
  scratch_.Write("in.tmb", "[Animation]\nstart_x=-20\n[Colors]\npalette=9\n");
  const SettingsRun run = RunCli(scratch_, "in.tmb --write out.tmb");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  const std::string expected = NewFile({{"start_x", "-20"}, {"palette", "4"}});
  EXPECT_EQ(run.out, expected);
  EXPECT_EQ(scratch_.Read("out.tmb"), expected);
  EXPECT_FALSE(std::filesystem::exists(scratch_.File("config")));

  const SettingsRun missing = RunCli(scratch_, "no-such-file.tmb");
  EXPECT_EQ(missing.exit_code, 0);
  EXPECT_EQ(missing.out, NewFile());
}

TEST_F(CliSettingsTest, ExitCodesForHelpUsageErrorsAndFailedWrites) {
  struct Case {
    const char* arguments;
    int exit_code;
  };
  const Case cases[] = {
      {"--help", 0},
      {"", 2},
      {"a.tmb b.tmb", 2},
      {"--bogus a.tmb", 2},
      {"a.tmb --write", 2},
      {"'' ", 2},
      {"a.tmb --write gone/out.tmb", 1},
  };
  for (const Case& c : cases) {
    const SettingsRun run = RunCli(scratch_, c.arguments);
    EXPECT_EQ(run.exit_code, c.exit_code) << c.arguments;
    if (c.exit_code == 0) {
      // A search limited to position 0 is a prefix test: help must open the output.
      EXPECT_EQ(run.out.rfind("usage: tamblin-cli settings", 0), 0u);
    } else {
      EXPECT_FALSE(run.err.empty()) << c.arguments;
    }
  }
  EXPECT_FALSE(std::filesystem::exists(scratch_.File("gone")));
}

}  // namespace
}  // namespace tamblin::test
