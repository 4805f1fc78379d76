#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/command_line.h"

namespace tamblin::app {
namespace {

struct Args {
  explicit Args(std::vector<const char*> list) : argv(std::move(list)) {}
  int argc() const { return static_cast<int>(argv.size()); }
  std::vector<const char*> argv;
};

TEST(CommandLineTest, ArgumentsAreJoinedIntoOnePathWithSingleSpaces) {
  EXPECT_EQ(JoinArguments(1, Args({"tamblin"}).argv.data()), "");
  EXPECT_EQ(JoinArguments(2, Args({"tamblin", "walk.tmb"}).argv.data()), "walk.tmb");
  EXPECT_EQ(JoinArguments(4, Args({"tamblin", "my", "saved", "run.tmb"}).argv.data()),
            "my saved run.tmb");
  // One argument that holds blanks itself stays as it is.
  EXPECT_EQ(JoinArguments(2, Args({"tamblin", "/tmp/a  b.tmb"}).argv.data()), "/tmp/a  b.tmb");
}

TEST(CommandLineTest, OnlyHelpAndVersionAreOptions) {
  const struct {
    std::vector<const char*> argv;
    CommandLineOption expected;
  } cases[] = {
      {{"tamblin"}, CommandLineOption::None},
      {{"tamblin", "--help"}, CommandLineOption::Help},
      {{"tamblin", "--version"}, CommandLineOption::Version},
      {{"tamblin", "-h"}, CommandLineOption::None},
      {{"tamblin", "--verbose"}, CommandLineOption::None},
      {{"tamblin", "walk.tmb", "--help"}, CommandLineOption::None},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseOption(static_cast<int>(c.argv.size()), c.argv.data()), c.expected)
        << c.argv.back();
  }
}

TEST(CommandLineTest, StartRequestsFromTheArguments) {
  using Kind = StartRequest::Kind;
  const struct {
    std::vector<const char*> argv;
    Kind kind;
    std::string file;
    bool picture;
  } cases[] = {
      {{"tamblin"}, Kind::Dialog, "", false},
      {{"tamblin", "walk.tmb"}, Kind::Dialog, "walk.tmb", false},
      {{"tamblin", "Gehen.pcx"}, Kind::Dialog, "Gehen.pcx", true},
      {{"tamblin", "/art/Sheet.BMP"}, Kind::Dialog, "/art/Sheet.BMP", true},
      // The loader's rule: exactly pcx, PCX, bmp or BMP at the end.
      {{"tamblin", "sheet.Pcx"}, Kind::Dialog, "sheet.Pcx", false},
      {{"tamblin", "my", "walk.bmp"}, Kind::Dialog, "my walk.bmp", true},
      {{"tamblin", "walk.png"}, Kind::Dialog, "walk.png", true},
      {{"tamblin", "walk.JSON"}, Kind::Dialog, "walk.JSON", true},
      {{"tamblin", "--play", "walk.tmb"}, Kind::Play, "walk.tmb", false},
      {{"tamblin", "--play", "./frames.pcx"}, Kind::Play, "./frames.pcx", true},
      {{"tamblin", "--play", "my", "run.tmb"}, Kind::Play, "my run.tmb", false},
      {{"tamblin", "--play"}, Kind::UsageError, "", false},
      {{"tamblin", "--play", ""}, Kind::UsageError, "", false},
      // --play counts only first, as --help does.
      {{"tamblin", "walk.tmb", "--play"}, Kind::Dialog, "walk.tmb --play", false},
  };
  for (const auto& c : cases) {
    const StartRequest request = ParseStart(static_cast<int>(c.argv.size()), c.argv.data());
    const std::string name = c.argv.size() > 1 ? c.argv[1] : "(none)";
    EXPECT_EQ(request.kind, c.kind) << name;
    EXPECT_EQ(request.file, c.file) << name;
    EXPECT_EQ(request.picture, c.picture) << name;
    EXPECT_EQ(request.problem.empty(), c.kind != Kind::UsageError) << name;
  }
}

// The program itself: usage errors and the help are answered before any display is opened.
TEST(CommandLineTest, TheProgramAnswersUsageErrorsAndHelpWithoutADisplay) {
  const auto run = [](const std::string& arguments) {
    const std::string command =
        "env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=none " TAMBLIN_BINARY_DIR
        "/src/app/qt/tamblin " +
        arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    char buffer[512];
    while (pipe != nullptr && std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
    const int status = pipe != nullptr ? pclose(pipe) : -1;
    return std::pair<int, std::string>(WIFEXITED(status) ? WEXITSTATUS(status) : -1, output);
  };
  const auto [usage_code, usage] = run("--play");
  EXPECT_EQ(usage_code, 2);
  EXPECT_EQ(usage, "tamblin: --play needs a settings file or a picture\nTry 'tamblin --help'.\n");
  const auto [help_code, help] = run("--help");
  EXPECT_EQ(help_code, 0);
  EXPECT_EQ(help, OptionText(CommandLineOption::Help));
}

TEST(CommandLineTest, OptionTextsEndInANewline) {
  EXPECT_EQ(OptionText(CommandLineOption::Version), "tamblin 1.1\n");
  const std::string help = OptionText(CommandLineOption::Help);
  EXPECT_EQ(help.rfind("Usage: tamblin [SETTINGS-FILE | PICTURE]\n", 0), 0u);
  // Both sets of exit codes are documented.
  EXPECT_NE(help.find("Exit status with the dialog: 1 when"), std::string::npos);
  EXPECT_NE(help.find("Exit status with --play: 0 when the window was closed, 1 when"),
            std::string::npos);
  EXPECT_EQ(help.back(), '\n');
  EXPECT_EQ(OptionText(CommandLineOption::None), "");
}

}  // namespace
}  // namespace tamblin::app
