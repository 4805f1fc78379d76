#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tamblin::cli {

// True when any argument asks for the command's help.
bool WantsHelp(int argc, char** argv);

// Prints "tamblin-cli COMMAND: PROBLEM" and the usage text on stderr; returns the usage exit code.
int UsageError(std::string_view command, std::string_view problem, const char* usage);

// The width of the help texts' lines.
inline constexpr std::size_t kHelpWidth = 90;

// A paragraph of help text broken into lines of at most `width` characters, each ended by a
// newline: a paragraph that lists what a table holds stays in shape as the table grows.
std::string WrapText(std::string_view paragraph, std::size_t width = kHelpWidth);

// The shell's bare name means the current folder, not the player's settings folder.
std::string ShellPath(std::string_view name);

}  // namespace tamblin::cli
