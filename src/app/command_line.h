#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "settings/frames_options.h"
#include "settings/settings.h"

namespace tamblin::app {

// The only two options answered without a window: --help and --version, anywhere before "--".
enum class CommandLineOption { None, Help, Version };

CommandLineOption ParseOption(int argc, const char* const* argv);

// The text printed for an option, ending in a newline; empty for None.
std::string OptionText(CommandLineOption option);

// The usage lines and the options.
std::string UsageText();

// What a usage error prints on standard error: "tamblin: PROBLEM", the usage text, and where
// more is said.
std::string UsageErrorText(std::string_view problem);

// The arguments after the program name as one path: joined with single spaces, empty when there
// are none.
std::string JoinArguments(int argc, const char* const* argv);

// Values the command line sets on top of the settings.
struct StartOptions {
  settings::FramesOptions frames;  // --grid, --margin, --spacing, --count, --tag
  bool background_given = false;   // --background FILE; an empty FILE means none
  std::string background;
  bool size_given = false;  // --size WxH: the area's Width and Height
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t zoom = 0;  // --zoom N, 1 to 8; 0: not given
};

// How the program starts, read from the arguments that are left once --help and --version are
// answered and the windowing layer has taken its own options.
struct StartRequest {
  enum class Kind {
    Dialog,      // the settings dialog first
    Play,        // --play FILE: playback at once, ending the program when the window closes
    UsageError,  // nothing starts; `problem` says why
  };
  Kind kind = Kind::Dialog;
  // Dialog: the settings file, empty for the default one; Play: the file to play. The arguments
  // that are no options are joined with single spaces into this one name.
  std::string file;
  // `file` names a picture the loader reads (the frame sheet), not a settings file.
  bool picture = false;
  std::string problem;
  StartOptions options;
};

// Options may stand anywhere; "--" ends them, so that a name starting with "--" can follow. Any
// other argument starting with "--" is a usage error.
StartRequest ParseStart(int argc, const char* const* argv);

// The options' values into a settings record; what they do not name stays.
void ApplyStartOptions(const StartOptions& options, settings::Settings& settings);

// True when the loader takes `name` for a frame sheet by its name alone: a picture it reads or
// a sheet description.
bool IsPictureName(std::string_view name);

}  // namespace tamblin::app
