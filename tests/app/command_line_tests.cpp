#include <gtest/gtest.h>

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

TEST(CommandLineTest, OptionTextsEndInANewline) {
  EXPECT_EQ(OptionText(CommandLineOption::Version), "tamblin 1.1\n");
  const std::string help = OptionText(CommandLineOption::Help);
  EXPECT_EQ(help.rfind("Usage: tamblin [SETTINGS-FILE]\n", 0), 0u);
  EXPECT_EQ(help.back(), '\n');
  EXPECT_EQ(OptionText(CommandLineOption::None), "");
}

}  // namespace
}  // namespace tamblin::app
