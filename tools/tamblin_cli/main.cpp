// tamblin-cli: the player's core without a window. Each subcommand runs the same code the
// desktop program runs and reports through the same message texts, on standard error.
#include <cstdio>
#include <cstring>
#include <string_view>

#include "commands.h"
#include "common/version.h"
#include "stderr_message_sink.h"

namespace {

// One subcommand: `run` gets the arguments after the command's name and returns the exit code of
// the process.
struct Command {
  const char* name;
  int (*run)(int, char**);
  const char* summary;
};

// Serves both the usage text and the dispatch in main, so a new subcommand needs just an entry
// here. The usage lists them in this order.
constexpr Command kCommands[] = {
    {"decode", tamblin::cli::RunDecode,
     "decode PICTURE OUT      write what the picture reader decodes"},
    {"convert", tamblin::cli::RunConvert,
     "convert PICTURE OUT     write the 8-bit picture the player loads"},
    {"info", tamblin::cli::RunInfo,
     "info PICTURE            print the picture file's header facts"},
    {"settings", tamblin::cli::RunSettings,
     "settings FILE [--write OUT]   print (and rewrite) a settings file"},
    {"frames", tamblin::cli::RunFrames, "frames SHEET [...]      cut a frame sheet into frames"},
    {"export", tamblin::cli::RunExport,
     "export SETTINGS OUT [--ticks N] [--watch] [--quality N]   render an animation to a GIF, "
     "APNG, WebP or PNG sequence"},
    {"pack", tamblin::cli::RunPack,
     "pack SETTINGS-OR-SHEET OUT.png OUT.json [...]   trim and pack the frames onto a new sheet"},
    {"thumbnail", tamblin::cli::RunThumbnail,
     "thumbnail INPUT OUT.png [--size N]   a small picture of a settings file or sheet"},
    {"contact", tamblin::cli::RunContact,
     "contact SETTINGS-OR-SHEET OUT.png [...]   every frame side by side on one picture"},
};

// The stream is the caller's choice: standard output when help was asked for, standard error after
// a mistake, so that piped output holds no usage text by accident.
void PrintUsage(std::FILE* out) {
  std::fputs("usage: tamblin-cli COMMAND [ARGS...]\n\ncommands:\n", out);
  for (const Command& command : kCommands) std::fprintf(out, "  %s\n", command.summary);
  std::fputs(
      "\n'tamblin-cli COMMAND --help' describes one command.\n"
      "'tamblin-cli --version' prints the version.\n"
      "Exit codes: 0 success, 1 input refused, 2 usage error.\n",
      out);
}

}  // namespace

int main(int argc, char** argv) {
  // Must come first, since argv[1] is read right after.
  if (argc < 2) {
    PrintUsage(stderr);
    return tamblin::cli::kExitUsage;
  }
  const std::string_view name = argv[1];
  // These words are tested before the table, so a subcommand with one of these names could not be
  // reached.
  if (name == "--help" || name == "-h" || name == "help") {
    PrintUsage(stdout);
    return tamblin::cli::kExitSuccess;
  }
  if (name == "--version") {
    std::printf("tamblin-cli %s\n", tamblin::common::kVersion);
    return tamblin::cli::kExitSuccess;
  }
  tamblin::cli::StderrMessageSink sink;
  // Set up before a command runs, so that its messages find the sink. Declared after `sink`, it is
  // destroyed first and does not outlive the object it points to.
  const tamblin::common::ScopedInstall<tamblin::common::MessageSink> installed(&sink);
  for (const Command& command : kCommands) {
    // The name must match in full. For "tamblin-cli frames a.png --grid 8x8", argc is 5 and the
    // command gets 3 arguments, with "a.png" as its argv[0] rather than a program name.
    if (name == command.name) return command.run(argc - 2, argv + 2);
  }
  // Reached only when no entry matched, as a match returns from inside the loop.
  std::fprintf(stderr, "tamblin-cli: unknown command '%s'\n\n", argv[1]);
  PrintUsage(stderr);
  return tamblin::cli::kExitUsage;
}
