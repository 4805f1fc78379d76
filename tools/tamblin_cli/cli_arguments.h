#pragma once

#include <string>
#include <string_view>

namespace tamblin::cli {

// True when any argument asks for the command's help.
bool WantsHelp(int argc, char** argv);

// Prints "tamblin-cli COMMAND: PROBLEM" and the usage text on stderr; returns the usage exit code.
int UsageError(std::string_view command, std::string_view problem, const char* usage);

// The shell's bare name means the current folder, not the player's settings folder.
std::string ShellPath(std::string_view name);

}  // namespace tamblin::cli
