#pragma once

#include <string>
#include <string_view>

namespace tamblin::app {

// The only two options, recognised as the first argument; everything else is a settings file.
enum class CommandLineOption { None, Help, Version };

CommandLineOption ParseOption(int argc, const char* const* argv);

// The text printed for an option, ending in a newline; empty for None.
std::string OptionText(CommandLineOption option);

// The arguments after the program name as one settings-file path: joined with single spaces,
// empty when there are none.
std::string JoinArguments(int argc, const char* const* argv);

}  // namespace tamblin::app
