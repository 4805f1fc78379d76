// tamblin-cli settings FILE [--write OUT]: reads a settings file the way the player does and
// prints the record as a settings file; optionally writes it into OUT.
#include <cstdio>
#include <string>
#include <string_view>

#include "cli_arguments.h"
#include "commands.h"
#include "settings/settings.h"
#include "settings/settings_file.h"

namespace tamblin::cli {
namespace {

constexpr char kUsage[] =
    "usage: tamblin-cli settings FILE [--write OUT]\n"
    "Reads the settings file FILE (a missing file gives the defaults; one that cannot be read,\n"
    "is no regular file or is larger than 16 MiB is refused) and prints the settings\n"
    "as a settings file. With --write, also saves them into OUT, keeping OUT's other lines.\n";

int UsageError(std::string_view problem) { return cli::UsageError("settings", problem, kUsage); }

}  // namespace

int RunSettings(int argc, char** argv) {
  std::string file;
  std::string out;
  bool have_file = false;
  bool have_out = false;
  if (WantsHelp(argc, argv)) {
    std::fputs(kUsage, stdout);
    return kExitSuccess;
  }
  for (int i = 0; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--write") {
      if (have_out) return UsageError("--write given twice");
      if (i + 1 >= argc || std::string_view(argv[i + 1]).empty()) {
        return UsageError("--write needs a file name");
      }
      out = argv[++i];
      have_out = true;
    } else if (argument.size() > 1 && argument[0] == '-') {
      return UsageError("unknown option");
    } else if (have_file) {
      return UsageError("only one settings file can be read");
    } else if (argument.empty()) {
      return UsageError("the settings file name is empty");
    } else {
      file = std::string(argument);
      have_file = true;
    }
  }
  if (!have_file) return UsageError("no settings file given");

  std::string cause;
  // A missing file gives the defaults, as for the player; one that is there but cannot be read
  // is not shown as if it held them.
  if (settings::ReadSettings(ShellPath(file), &cause) == settings::FileReadStatus::Failed) {
    std::fprintf(stderr, "tamblin-cli settings: cannot read settings file '%s': %s\n", file.c_str(),
                 cause.c_str());
    return kExitRefused;
  }
  const std::string text = settings::SettingsFileText(settings::current_settings);
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);

  if (have_out) {
    std::string reason;
    if (!settings::WriteSettings(ShellPath(out), &reason)) {
      std::fprintf(stderr, "tamblin-cli settings: %s\n", reason.c_str());
      return kExitRefused;
    }
  }
  return kExitSuccess;
}

}  // namespace tamblin::cli
