/*
 * Checks how command-line arguments become a start request and how the built program reports usage
 * errors and help. The parser is called directly with tables of argument lists, each with the
 * result it must give. One parsed request is then applied to a settings record to show which
 * fields change and which stay. Another test runs the real binary through the shell and compares
 * its exit code and output with the texts the tested functions return.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "app/command_line.h"

namespace tamblin::app {
namespace {

// Keeps an argument list in a vector so that argv.data() can be passed like main's argv. Only the
// pointers are stored, so the strings must outlive it; the tests pass literals. A temporary Args
// lives until the end of the full expression, long enough for the call that reads it.
struct Args {
  explicit Args(std::vector<const char*> list) : argv(std::move(list)) {}
  int argc() const { return static_cast<int>(argv.size()); }
  std::vector<const char*> argv;
};

// The first argument is the program's name and stays out of the result: a count of 1 gives an
// empty string, and a count of 4 joins the last three.
TEST(CommandLineTest, ArgumentsAreJoinedIntoOnePathWithSingleSpaces) {
  EXPECT_EQ(JoinArguments(1, Args({"tamblin"}).argv.data()), "");
  EXPECT_EQ(JoinArguments(2, Args({"tamblin", "walk.tmb"}).argv.data()), "walk.tmb");
  EXPECT_EQ(JoinArguments(4, Args({"tamblin", "my", "saved", "run.tmb"}).argv.data()),
            "my saved run.tmb");
  // One argument that holds blanks itself stays as it is.
  EXPECT_EQ(JoinArguments(2, Args({"tamblin", "/tmp/a  b.tmb"}).argv.data()), "/tmp/a  b.tmb");
}

TEST(CommandLineTest, HelpAndVersionAreAnsweredWhereverTheyStand) {
  // The search goes past file names and other options but stops at "--". Words it does not answer,
  // -h among them, give None and no error; refusing unknown options is left to ParseStart.
  const struct {
    std::vector<const char*> argv;
    CommandLineOption expected;
  } cases[] = {
      {{"tamblin"}, CommandLineOption::None},
      {{"tamblin", "--help"}, CommandLineOption::Help},
      {{"tamblin", "--version"}, CommandLineOption::Version},
      {{"tamblin", "-h"}, CommandLineOption::None},
      {{"tamblin", "--verbose"}, CommandLineOption::None},
      {{"tamblin", "walk.tmb", "--help"}, CommandLineOption::Help},
      {{"tamblin", "--play", "walk.tmb", "--version"}, CommandLineOption::Version},
      // After "--" everything is a name.
      {{"tamblin", "--", "--help"}, CommandLineOption::None},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseOption(static_cast<int>(c.argv.size()), c.argv.data()), c.expected)
        << c.argv.back();
  }
}

TEST(CommandLineTest, StartRequestsFromTheArguments) {
  using Kind = StartRequest::Kind;
  // The picture flag follows from the ending of the finished name, so "my walk.bmp" counts as a
  // picture. An option's value is taken out before the name is joined: "my --tag walk run.tmb"
  // gives "my run.tmb". A usage error leaves the file empty, even when a good name stood before
  // the bad option.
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
      // Options stand anywhere; the other arguments make the name.
      {{"tamblin", "walk.tmb", "--play"}, Kind::Play, "walk.tmb", false},
      {{"tamblin", "--grid", "32x32", "sheet.png"}, Kind::Dialog, "sheet.png", true},
      {{"tamblin", "my", "--tag", "walk", "run.tmb"}, Kind::Dialog, "my run.tmb", false},
      {{"tamblin", "--play", "--zoom", "3", "hero.json"}, Kind::Play, "hero.json", true},
      // An option nobody has is no file name.
      {{"tamblin", "--bogus"}, Kind::UsageError, "", false},
      {{"tamblin", "walk.tmb", "--bogus"}, Kind::UsageError, "", false},
      // "--" ends the options.
      {{"tamblin", "--", "--odd.tmb"}, Kind::Dialog, "--odd.tmb", false},
      {{"tamblin", "--play", "--", "--play"}, Kind::Play, "--play", false},
  };
  for (const auto& c : cases) {
    const StartRequest request = ParseStart(static_cast<int>(c.argv.size()), c.argv.data());
    const std::string name = JoinArguments(static_cast<int>(c.argv.size()), c.argv.data());
    EXPECT_EQ(request.kind, c.kind) << name;
    EXPECT_EQ(request.file, c.file) << name;
    EXPECT_EQ(request.picture, c.picture) << name;
    // A problem text is present exactly when the request is a usage error.
    EXPECT_EQ(request.problem.empty(), c.kind != Kind::UsageError) << name;
  }
}

TEST(CommandLineTest, OptionsAreReadWithTheirValuesOrRefusedWithTheirProblem) {
  // The last empty string is a real value for --background and means no picture. So
  // background_given is true although background is empty; the flag tells this case from an option
  // that was left out.
  const char* argv[] = {"tamblin", "--play",    "sheet.png", "--grid",  "16x24",  "--margin",
                        "2",       "--spacing", "1",         "--count", "5",      "--tag",
                        "run",     "--zoom",    "4",         "--background", ""};
  const StartRequest request = ParseStart(static_cast<int>(std::size(argv)), argv);
  ASSERT_EQ(request.kind, StartRequest::Kind::Play) << request.problem;
  const StartOptions& options = request.options;
  EXPECT_TRUE(options.frames.grid);
  EXPECT_EQ(options.frames.cell_width, 16);
  EXPECT_EQ(options.frames.cell_height, 24);
  EXPECT_EQ(options.frames.margin, 2);
  EXPECT_EQ(options.frames.spacing, 1);
  EXPECT_EQ(options.frames.count, 5);
  EXPECT_EQ(options.frames.tag, "run");
  EXPECT_EQ(options.zoom, 4);
  EXPECT_TRUE(options.background_given);
  EXPECT_EQ(options.background, "");
  EXPECT_FALSE(options.size_given);

  // On a settings record: the grid whole, the tag, the zoom; the rest as it was.
  settings::Settings record{};
  // The record starts with a background and a width so that both outcomes show: the empty
  // background given above overwrites the name, while the width of 640 stays because there was no
  // --size.
  std::strcpy(record.background, "Tropen.bmp");
  record.width = 640;
  ApplyStartOptions(options, record);
  EXPECT_STREQ(record.layout, "grid");
  EXPECT_EQ(record.cell_width, 16);
  EXPECT_EQ(record.count, 5);
  EXPECT_STREQ(record.tag, "run");
  EXPECT_EQ(record.zoom, 4);
  EXPECT_STREQ(record.background, "");
  EXPECT_EQ(record.width, 640);

  // The rows also fix which problem is reported first: "--count -1" without --grid names the bad
  // number, while "--margin 2", a good number, names the missing grid. A --grid at the end without
  // a value gets the same text as one with a bad value.
  const struct {
    std::vector<const char*> argv;
    std::string problem;
  } refused[] = {
      {{"tamblin", "--bogus"}, "unknown option --bogus"},
      {{"tamblin", "--grid", "0x4", "a.png"}, "--grid takes WxH, each 1 to 2048"},
      {{"tamblin", "a.png", "--grid"}, "--grid takes WxH, each 1 to 2048"},
      {{"tamblin", "--margin", "2", "a.png"}, "--margin, --spacing and --count need --grid"},
      {{"tamblin", "--count", "-1", "a.png"}, "--count takes a number, 0 or more"},
      {{"tamblin", "--tag", "", "a.png"}, "--tag needs a tag name"},
      {{"tamblin", "--zoom", "9", "a.png"}, "--zoom takes a number from 1 to 8"},
      {{"tamblin", "--size", "40x0", "a.png"}, "--size takes WxH, each 1 to 32767"},
      {{"tamblin", "--size", "40x30", "--background", "b.bmp", "a.png"},
       "--size and --background cannot go together: the background's size is the area's"},
      {{"tamblin", "a.png", "--background"}, "--background needs a picture ('' for none)"},
  };
  for (const auto& c : refused) {
    const StartRequest bad = ParseStart(static_cast<int>(c.argv.size()), c.argv.data());
    EXPECT_EQ(bad.kind, StartRequest::Kind::UsageError) << c.problem;
    EXPECT_EQ(bad.problem, c.problem);
  }
}

// The program itself: usage errors and the help are answered before any display is opened.
TEST(CommandLineTest, TheProgramAnswersUsageErrorsAndHelpWithoutADisplay) {
  // Runs the binary without display variables and with a platform name that Qt has no plugin for,
  // so making a QApplication before answering would fail the run. Error output is merged into
  // standard output because the pipe carries only the latter.
  const auto run = [](const std::string& arguments) {
    const std::string command =
        "env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=none " TAMBLIN_BINARY_DIR
        "/src/app/qt/tamblin " +
        arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    char buffer[512];
    while (pipe != nullptr && std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
    // pclose waits for the program and returns a wait status, from which the exit code must be
    // unpacked. A run ended by a signal gives -1, which no real exit code (0 to 255) can equal.
    const int status = pipe != nullptr ? pclose(pipe) : -1;
    return std::pair<int, std::string>(WIFEXITED(status) ? WEXITSTATUS(status) : -1, output);
  };
  const auto [usage_code, usage] = run("--play");
  EXPECT_EQ(usage_code, 2);
  EXPECT_EQ(usage, UsageErrorText("--play needs a settings file or a picture"));
  // An option it does not know is named, with the usage text; it is no settings file name.
  const auto [bogus_code, bogus] = run("--bogus");
  EXPECT_EQ(bogus_code, 2);
  EXPECT_EQ(bogus, UsageErrorText("unknown option --bogus"));
  // rfind with start position 0 can match only at index 0, so a result of 0 means the output
  // begins with this text.
  EXPECT_EQ(bogus.rfind("tamblin: unknown option --bogus\nUsage: tamblin [OPTIONS]", 0), 0u);
  const auto [help_code, help] = run("--help");
  EXPECT_EQ(help_code, 0);
  EXPECT_EQ(help, OptionText(CommandLineOption::Help));
}

TEST(CommandLineTest, OptionTextsEndInANewline) {
  EXPECT_EQ(OptionText(CommandLineOption::Version), "tamblin 1.1\n");
  const std::string help = OptionText(CommandLineOption::Help);
  EXPECT_EQ(help.rfind("Usage: tamblin [OPTIONS] [SETTINGS-FILE | PICTURE]\n", 0), 0u);
  // Every option is in the help, the frames options as tamblin-cli frames lists them.
  for (const char* option : {"--play", "--background FILE", "--size WxH", "--zoom N",
                             "--grid WxH", "--margin N", "--spacing N", "--count N", "--tag NAME"}) {
    // The line break and two blanks demand a line of its own for the option; a mention inside a
    // sentence does not count.
    EXPECT_NE(help.find(std::string("\n  ") + option), std::string::npos) << option;
  }
  // Both sets of exit codes are documented.
  EXPECT_NE(help.find("Exit status with the dialog: 1 when"), std::string::npos);
  EXPECT_NE(help.find("Exit status with --play: 0 when the window was closed, 1 when"),
            std::string::npos);
  EXPECT_EQ(help.back(), '\n');
  EXPECT_EQ(OptionText(CommandLineOption::None), "");
}

}  // namespace
}  // namespace tamblin::app
