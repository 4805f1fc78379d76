#pragma once

#include <string>
#include <string_view>

namespace tamblin::app {

// The only two options answered without a window, recognised as the first argument.
enum class CommandLineOption { None, Help, Version };

CommandLineOption ParseOption(int argc, const char* const* argv);

// The text printed for an option, ending in a newline; empty for None.
std::string OptionText(CommandLineOption option);

// The arguments after the program name as one path: joined with single spaces, empty when there
// are none.
std::string JoinArguments(int argc, const char* const* argv);

// How the program starts, read from the arguments that are left once --help and --version are
// answered and the windowing layer has taken its own options.
struct StartRequest {
  enum class Kind {
    Dialog,      // the settings dialog first
    Play,        // --play FILE: playback at once, ending the program when the window closes
    UsageError,  // nothing starts; `problem` says why
  };
  Kind kind = Kind::Dialog;
  // Dialog: the settings file, empty for the default one; Play: the file to play. Several
  // arguments are joined with single spaces into this one name.
  std::string file;
  // `file` names a picture the loader reads (the frame sheet), not a settings file.
  bool picture = false;
  std::string problem;
};

StartRequest ParseStart(int argc, const char* const* argv);

// True when the loader takes `name` for a frame sheet by its name alone: a picture it reads or
// a sheet description.
bool IsPictureName(std::string_view name);

}  // namespace tamblin::app
