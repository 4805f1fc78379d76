#include "app/command_line.h"

#include "common/sheet_description_name.h"
#include "common/version.h"
#include "picture/picture_loader.h"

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
      return "Usage: tamblin [SETTINGS-FILE | PICTURE]\n"
             "       tamblin --play SETTINGS-FILE | PICTURE\n"
             "Plays a sprite animation over a background picture. The settings dialog opens\n"
             "first, filled from SETTINGS-FILE when one is given (a name without a '/' is looked\n"
             "up in $XDG_CONFIG_HOME/tamblin/, or ~/.config/tamblin/), otherwise from tamblin.ini\n"
             "there. A PICTURE (a name ending in pcx, bmp or png, all small or all capitals, or\n"
             "a sheet description *.json) opens the dialog with it as the frame sheet and\n"
             "everything else from tamblin.ini. Several arguments are joined with spaces into\n"
             "one file name.\n"
             "\n"
             "  --play FILE  play FILE (a settings file or a picture as above) at once, without\n"
             "               the dialog; closing the window ends the program\n"
             "  --help       show this text\n"
             "  --version    show the version\n"
             "\n"
             "Exit status with the dialog: 1 when the dialog is left with Exit or its close box,\n"
             "0 when loading fails or no window can be opened.\n"
             "Exit status with --play: 0 when the window was closed, 1 when the settings are\n"
             "refused, loading fails or no window can be opened, 2 when FILE is missing.\n";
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

bool IsPictureName(std::string_view name) {
  if (common::IsSheetDescriptionName(name)) return true;
  const std::string terminated(name);
  return picture::PictureFormatOf(terminated.c_str()) != picture::PictureFormat::Unknown;
}

StartRequest ParseStart(int argc, const char* const* argv) {
  StartRequest request;
  if (argc >= 2 && argv[1] != nullptr && std::string_view(argv[1]) == "--play") {
    request.kind = StartRequest::Kind::Play;
    // The arguments after --play are the file, joined as a lone name would be.
    request.file = JoinArguments(argc - 1, argv + 1);
    if (request.file.empty()) {
      request.kind = StartRequest::Kind::UsageError;
      request.problem = "--play needs a settings file or a picture";
      return request;
    }
  } else {
    request.file = JoinArguments(argc, argv);
  }
  request.picture = IsPictureName(request.file);
  return request;
}

}  // namespace tamblin::app
