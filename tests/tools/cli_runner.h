#pragma once
// Running the built tamblin-cli from the CLI suites: one place for the tool's path and for
// collecting a command's output and exit code.
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace tamblin::test {

// The tool as built beside the tests; each suite skips when it is missing.
inline const std::string kCli = TAMBLIN_BINARY_DIR "/tools/tamblin_cli/tamblin-cli";

struct CliRun {
  int exit_code = -1;  // -1 when the shell could not be started or the tool did not exit
  std::string out;     // standard output, with whatever the command line redirected into it
};

// Runs `command` through the shell; the caller's command line decides where standard error goes.
inline CliRun RunShell(const std::string& command) {
  CliRun run;
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char chunk[4096];
  for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) {
    run.out.append(chunk, got);
  }
  const int status = ::pclose(pipe);
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

}  // namespace tamblin::test
