#include "cli_arguments.h"

#include <cstdio>

#include "commands.h"
#include "settings/settings_path.h"

namespace tamblin::cli {

bool WantsHelp(int argc, char** argv) {
  for (int i = 0; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--help" || argument == "-h") return true;
  }
  return false;
}

int UsageError(std::string_view command, std::string_view problem, const char* usage) {
  std::fprintf(stderr, "tamblin-cli %.*s: %.*s\n%s", static_cast<int>(command.size()),
               command.data(), static_cast<int>(problem.size()), problem.data(), usage);
  return kExitUsage;
}

std::string ShellPath(std::string_view name) {
  return settings::IsBareSettingsName(name) ? "./" + std::string(name) : std::string(name);
}

}  // namespace tamblin::cli
