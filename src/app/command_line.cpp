/*
 * Turns the arguments into either a text to print or a start request, and later lays the options'
 * values over a settings record. ParseOption has to be asked first, since ParseStart passes over
 * --help and --version as already answered. ParseStart goes through the arguments once, offers the
 * options to the frame option reader and then to ReadPlayerOption, and joins the rest into one
 * file name. Parsing keeps its results in the request alone, so it can be run again; settings
 * change only in ApplyStartOptions.
 */
#include "app/command_line.h"

#include <cstring>
#include <vector>

#include "common/sheet_description_name.h"
#include "common/version.h"
#include "engine/key_help.h"
#include "picture/picture_formats.h"

namespace tamblin::app {

namespace {

// The largest side of an area the window can show.
constexpr std::int32_t kMaxAreaSide = 32767;

// Copies at most N - 1 characters: a field of 8 keeps the first 7 of a longer name. Zeroing the
// whole field first supplies the terminator and leaves nothing of a longer earlier name behind; an
// empty name clears the field.
template <std::size_t N>
void StoreName(char (&field)[N], std::string_view name) {
  const std::size_t length = std::min(name.size(), N - 1);
  std::memset(field, 0, N);
  std::memcpy(field, name.data(), length);
}

// Reads the player's own option at argv[*index]; false when it is none of them.
bool ReadPlayerOption(int argc, const char* const* argv, int* index, StartOptions* options,
                      std::string* problem) {
  const int i = *index;
  const std::string_view option = argv[i];
  // Null when the option is the last argument. Otherwise the next argument is the value whatever
  // it looks like, even when it starts with "--".
  const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
  if (option == "--background") {
    // Only a missing value is wrong here; an empty one is a valid way to ask for no background.
    if (value == nullptr) {
      *problem = "--background needs a picture ('' for none)";
    } else {
      options->background_given = true;
      options->background = value;
    }
  } else if (option == "--size") {
    if (value == nullptr ||
        !settings::ParseSize(value, kMaxAreaSide, &options->width, &options->height)) {
      *problem = "--size takes WxH, each 1 to " + std::to_string(kMaxAreaSide);
    } else {
      // Set only after the whole value was accepted, because ApplyStartOptions goes by this flag
      // and not by the numbers.
      options->size_given = true;
    }
  } else if (option == "--zoom") {
    std::int32_t zoom = 0;
    // The lower bound also keeps 0 free to mean that no zoom was given.
    if (value == nullptr || !settings::ParseWholeNumber(value, &zoom) || zoom < 1 || zoom > 8) {
      *problem = "--zoom takes a number from 1 to 8";
    } else {
      options->zoom = zoom;
    }
  } else {
    return false;
  }
  *index = i + 1;
  // True means the option was recognised, even if its value was bad; the caller tells the two
  // apart by whether `problem` is empty. The index now stands on the value, so the caller's loop
  // step moves past it.
  return true;
}

}  // namespace

CommandLineOption ParseOption(int argc, const char* const* argv) {
  // Looks at each argument on its own, without knowing which ones are values: "--background
  // --help" therefore asks for the help. The first of --help and --version wins.
  for (int i = 1; i < argc && argv[i] != nullptr; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--") break;
    if (argument == "--help") return CommandLineOption::Help;
    if (argument == "--version") return CommandLineOption::Version;
  }
  return CommandLineOption::None;
}

namespace {

// The playback keys, one line each; keys too long for their column stand on a line of their own.
std::string KeysText() {
  constexpr std::size_t kColumn = 20;
  std::string text = "\nKeys during playback:\n";
  for (const engine::KeyHelp& key : engine::PlaybackKeyHelp()) {
    const std::string keys = key.keys;
    text += "  " + keys;
    // Short keys are padded to 20 characters, so 5 characters get 15 spaces. Longer ones break the
    // line and indent by 22, which is the two leading spaces plus the column, so the actions line
    // up either way.
    text += keys.size() < kColumn ? std::string(kColumn - keys.size(), ' ')
                                  : "\n" + std::string(kColumn + 2, ' ');
    text += key.action;
    text += '\n';
  }
  return text;
}

}  // namespace

std::string UsageText() {
  return std::string(
             "Usage: tamblin [OPTIONS] [SETTINGS-FILE | PICTURE]\n"
             "       tamblin --play [OPTIONS] SETTINGS-FILE | PICTURE\n"
             "\n"
             "  --play            play the file at once, without the dialog; closing the window\n"
             "                    ends the program\n"
             "  --background FILE the background picture ('' for none); its size is the area's\n"
             "  --size WxH        the area's size without a background, each 1 to 32767\n"
             "  --zoom N          each area pixel shown as an N x N block, 1 to 8\n") +
         settings::kGridOptionsHelp + settings::kTagOptionHelp + settings::kLayersOptionHelp +
         "  --help            show this text\n"
         "  --version         show the version\n"
         "  --                ends the options: a file name starting with -- can follow\n";
}

std::string UsageErrorText(std::string_view problem) {
  return "tamblin: " + std::string(problem) + "\n" + UsageText() + "Try 'tamblin --help'.\n";
}

std::string OptionText(CommandLineOption option) {
  switch (option) {
    case CommandLineOption::Help:
      return UsageText() +
             "\n"
             "Plays a sprite animation over a background picture. The settings dialog opens\n"
             "first, filled from SETTINGS-FILE when one is given (a name without a '/' is looked\n"
             "up in $XDG_CONFIG_HOME/tamblin/, or ~/.config/tamblin/), otherwise from tamblin.ini\n"
             "there. A PICTURE (a name ending in " +
             picture::EndingTexts(picture::PictureFormats()) + ", " +
             picture::EndingCaseText(picture::PictureFormats()) +
             ", or\n"
             "a sheet description *.json) opens the dialog with it as the frame sheet and\n"
             "everything else from tamblin.ini. Several arguments are joined with spaces into\n"
             "one file name. A picture a settings file names is read from the current folder,\n"
             "or from the settings file's folder when it is not in the current one.\n"
             "\n"
             "With --play, a name without a '/' that exists in the current folder is that file.\n"
             "A PICTURE plays on its own, without tamblin.ini: every frame (or the tag's), in\n"
             "Standard play, centred and standing still, over no background in an area of the\n"
             "frames' size with 16 pixels on every side (--size sets another area, --background\n"
             "a picture behind it); every other value is the one a missing settings key takes.\n"
             "\n"
             "The options set the values they name on top of the settings file: with the dialog,\n"
             "whenever that file is read (a SETTINGS-FILE at every showing, otherwise the first\n"
             "showing). Qt's own options go to Qt in their one-dash form (-platform NAME).\n"
             "\n"
             "Exit status with the dialog: 1 when the dialog is left with Exit or its close box,\n"
             "0 when loading fails or no window can be opened.\n"
             "Exit status with --play: 0 when the window was closed, 1 when the settings file\n"
             "cannot be read or its settings are refused, loading fails or no window can be\n"
             "opened, 2 for a usage error (no FILE, an unknown option, a wrong value).\n" +
             KeysText();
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
    // Starts at the second argument, so "my" and "sheet.png" give "my sheet.png" without a space
    // in front.
    if (i > 1) joined += ' ';
    joined += argv[i];
  }
  return joined;
}

bool IsPictureName(std::string_view name) {
  // Judged by the name alone; the file is not opened and need not exist.
  if (common::IsSheetDescriptionName(name)) return true;
  return picture::FindPictureFormat(name) != nullptr;
}

StartRequest ParseStart(int argc, const char* const* argv) {
  StartRequest request;
  // Marks the request itself and returns a copy of it, so a refusal can end the parse from any
  // point and overrides a kind set earlier.
  const auto refuse = [&request](std::string problem) {
    request.kind = StartRequest::Kind::UsageError;
    request.problem = std::move(problem);
    return request;
  };
  // The program name first, as JoinArguments expects it.
  std::vector<const char*> names{argc > 0 ? argv[0] : ""};
  bool play = false;
  bool options_ended = false;
  for (int i = 1; i < argc && argv[i] != nullptr; ++i) {
    const std::string_view argument = argv[i];
    // After "--" everything is a name, a second "--" included. A one-dash argument counts as a
    // name as well, so the windowing layer must have removed its own options before the file name
    // is relied on.
    if (options_ended || argument.substr(0, 2) != "--") {
      names.push_back(argv[i]);
      continue;
    }
    std::string problem;
    if (argument == "--") {
      options_ended = true;
    } else if (argument == "--play") {
      play = true;
    } else if (argument == "--help" || argument == "--version") {
      // Answered before the start is read.
    } else if (const settings::OptionRead read =
                   settings::ReadFramesOption(argc, argv, &i, &request.options.frames, &problem);
               read != settings::OptionRead::NotMine) {
      // The reader is handed the loop index so that it can step over a value it used. NotMine
      // leads on to the player's own options; a refusal stops at once with the reader's message.
      if (read == settings::OptionRead::Refused) return refuse(problem);
    } else if (ReadPlayerOption(argc, argv, &i, &request.options, &problem)) {
      if (!problem.empty()) return refuse(problem);
    } else {
      return refuse("unknown option " + std::string(argument));
    }
  }
  // Checked after the loop because options may come in any order, and only now is it known which
  // were given together.
  if (std::string problem = settings::FramesOptionsProblem(request.options.frames);
      !problem.empty()) {
    return refuse(std::move(problem));
  }
  // An empty background is no conflict: "--background '' --size 320x200" drops the picture of the
  // settings file and sets the area by hand.
  if (request.options.size_given && request.options.background_given &&
      !request.options.background.empty()) {
    return refuse(
        "--size and --background cannot go together: the background's size is the area's");
  }
  // With no names given, only the program name is in the list and the result is empty, which the
  // dialog takes as its default file.
  request.file = JoinArguments(static_cast<int>(names.size()), names.data());
  if (play) {
    request.kind = StartRequest::Kind::Play;
    // Without --play an empty name is fine; here there would be nothing to play.
    if (request.file.empty()) return refuse("--play needs a settings file or a picture");
  }
  // Tested on the joined name, so the ending of the last part decides for a name given in several
  // arguments.
  request.picture = IsPictureName(request.file);
  return request;
}

void ApplyStartOptions(const StartOptions& options, settings::Settings& settings) {
  // Run this after the settings were read, since it overwrites only what was given and reading
  // them later would undo it.
  settings::ApplyFramesOptions(options.frames, settings);
  if (options.background_given) StoreName(settings.background, options.background);
  if (options.size_given) {
    settings.width = options.width;
    settings.height = options.height;
  }
  if (options.zoom != 0) settings.zoom = options.zoom;
}

}  // namespace tamblin::app
