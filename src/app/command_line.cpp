#include "app/command_line.h"

#include "common/version.h"

namespace tamblin::app {

CommandLineOption ParseOption(int argc, const char* const* argv) {
  if (argc < 2 || argv[1] == nullptr) return CommandLineOption::None;
  const std::string_view first = argv[1];
  if (first == "--help") return CommandLineOption::Help;
  if (first == "--version") return CommandLineOption::Version;
  return CommandLineOption::None;
}

std::string OptionText(CommandLineOption option) {
  switch (option) {
    case CommandLineOption::Help:
      return "Usage: tamblin [SETTINGS-FILE]\n"
             "Plays a sprite animation over a background picture. The settings dialog opens\n"
             "first, filled from SETTINGS-FILE when one is given (a name without a '/' is looked\n"
             "up in $XDG_CONFIG_HOME/tamblin/, or ~/.config/tamblin/), otherwise from tamblin.ini\n"
             "there. Several arguments are joined with spaces into one file name.\n"
             "\n"
             "  --help     show this text\n"
             "  --version  show the version\n"
             "\n"
             "Exit status: 1 when the dialog is left with Exit, 0 when loading fails.\n";
    case CommandLineOption::Version:
      return std::string("tamblin ") + common::kVersion + "\n";
    case CommandLineOption::None:
      break;
  }
  return {};
}

std::string JoinArguments(int argc, const char* const* argv) {
  std::string joined;
  for (int i = 1; i < argc; ++i) {
    if (argv[i] == nullptr) break;
    if (i > 1) joined += ' ';
    joined += argv[i];
  }
  return joined;
}

}  // namespace tamblin::app
