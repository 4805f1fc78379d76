/*
 * Stateless helpers for the commands' help requests, usage errors, help text layout and path
 * names.
 */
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
  // The lengths go along as precision because a string_view need not end in a zero.
  std::fprintf(stderr, "tamblin-cli %.*s: %.*s\n%s", static_cast<int>(command.size()),
               command.data(), static_cast<int>(problem.size()), problem.data(), usage);
  return kExitUsage;
}

std::string WrapText(std::string_view paragraph, std::size_t width) {
  std::string text;
  std::size_t line = 0;
  while (!paragraph.empty()) {
    const std::size_t space = paragraph.find(' ');
    const std::string_view word = paragraph.substr(0, space);
    paragraph.remove_prefix(space == std::string_view::npos ? paragraph.size() : space + 1);
    if (word.empty()) continue;
    // The 1 is the joining space: at width 10 a line of 5 takes a word of 4, but a word of 5
    // starts a new line. A word longer than the width is never split and stands on a line of its
    // own.
    if (line > 0 && line + 1 + word.size() > width) {
      text += '\n';
      line = 0;
    }
    if (line > 0) {
      text += ' ';
      ++line;
    }
    text += word;
    line += word.size();
  }
  if (!text.empty()) text += '\n';
  return text;
}

std::string ShellPath(std::string_view name) {
  return settings::IsBareSettingsName(name) ? "./" + std::string(name) : std::string(name);
}

}  // namespace tamblin::cli
