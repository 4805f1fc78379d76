// Linux only: the player's file watcher (inotify on the folders of the watched files), and the
// end signals taken through a signalfd, so that a signal never interrupts a render and what
// it writes is always whole.
#include "export_watch.h"

#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "commands.h"
#include "reload/file_watcher.h"
#include "reload/linux/inotify_watch_system.h"
#include "reload/settle_rule.h"

namespace tamblin::cli {
namespace {

std::uint32_t NowMs() {
  using namespace std::chrono;
  return static_cast<std::uint32_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

int WatchAndRender(const std::function<bool(const std::string&)>& own_output,
                   const std::function<WatchedRender()>& render) {
  // The end signals wait in the signalfd until the loop asks, so no render is cut short.
  sigset_t ending;
  sigemptyset(&ending);
  sigaddset(&ending, SIGINT);
  sigaddset(&ending, SIGTERM);
  if (sigprocmask(SIG_BLOCK, &ending, nullptr) != 0) return kExitRefused;
  const FileDescriptor signals(signalfd(-1, &ending, SFD_NONBLOCK | SFD_CLOEXEC));
  reload::InotifyWatchSystem system;
  if (signals.get() < 0 || system.fd() < 0) {
    std::fprintf(stderr, "tamblin-cli export: cannot watch files: %s\n", std::strerror(errno));
    return kExitRefused;
  }
  reload::FileWatcher watcher(system);
  reload::SettleRule settle;
  // The folders stay watched from one render to the next, so a save during a render counts too.
  for (bool render_now = true;;) {
    if (render_now) {
      const WatchedRender rendered = render();
      if (!watcher.Watch(rendered.files)) {
        std::fprintf(stderr, "tamblin-cli export: %s\n", watcher.error().c_str());
        if (!watcher.watching()) return kExitRefused;
      }
      std::printf("%s\n", rendered.line.c_str());
      std::fflush(stdout);
      render_now = false;
    }
    const auto wait = settle.MsUntilDue(NowMs());
    pollfd waiting[2] = {{signals.get(), POLLIN, 0}, {system.fd(), POLLIN, 0}};
    const int ready = poll(waiting, 2, wait ? static_cast<int>(*wait) : -1);
    if (ready < 0 && errno != EINTR) return kExitRefused;
    if ((waiting[0].revents & POLLIN) != 0) return kExitSuccess;
    if ((waiting[1].revents & POLLIN) != 0) {
      const std::uint32_t now = NowMs();
      for (const reload::FileChange& change : watcher.ReadChanges()) {
        if (!own_output(change.file)) settle.NoteChange(change.file, now, change.finished);
      }
    }
    if (settle.Due(NowMs())) {
      settle.Clear();
      render_now = true;
    }
  }
}

}  // namespace tamblin::cli
