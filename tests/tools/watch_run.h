#pragma once
// tamblin-cli run in the background with --watch, for the CLI suites: its lines as they come,
// and the signal that ends it.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/scratch_dir.h"
#include "tools/cli_runner.h"

namespace tamblin::test {

// tamblin-cli export --watch running in `dir` in the background, its stdout in watch.txt.
class WatchRun {
 public:
  WatchRun(const ScratchDir& dir, const std::vector<std::string>& arguments) : dir_(dir) {
    pid_ = fork();
    if (pid_ == 0) {
      if (chdir(dir.path().c_str()) != 0) _exit(127);
      const int out = open("watch.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int err = open("watch-err.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(out, 1);
      dup2(err, 2);
      std::vector<char*> argv{const_cast<char*>(kCli.c_str())};
      for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
      argv.push_back(nullptr);
      execv(kCli.c_str(), argv.data());
      _exit(127);
    }
  }
  ~WatchRun() {
    if (pid_ > 0) Stop(SIGKILL);
  }

  // The lines printed so far, once there are `count` of them (or three seconds have passed).
  std::vector<std::string> Lines(std::size_t count) const {
    std::vector<std::string> lines;
    for (int waited = 0; waited < 300; ++waited) {
      lines.clear();
      const std::string text = dir_.Read("watch.txt");
      for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
           start = end + 1) {
        lines.push_back(text.substr(start, end - start));
      }
      if (lines.size() >= count) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return lines;
  }

  // Sends the signal; the exit code, or -1 when it did not exit normally.
  int Stop(int signal) {
    kill(pid_, signal);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  const ScratchDir& dir_;
  pid_t pid_ = -1;
};

}  // namespace tamblin::test
