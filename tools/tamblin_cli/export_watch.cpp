// Linux only: inotify on the folders of the watched files (a watch on a file alone ends when a
// new file is renamed over it), and the end signals taken through a signalfd, so that a signal
// never interrupts a render and the GIF it writes is always whole.
#include "export_watch.h"

#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>

#include "commands.h"
#include "playback/settle_rule.h"

namespace tamblin::cli {
namespace {

constexpr std::uint32_t kFolderEvents =
    IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE | IN_DELETE;

std::uint32_t NowMs() {
  using namespace std::chrono;
  return static_cast<std::uint32_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// One spelling per file, for comparing a watched name with an event's folder and name.
std::string Normal(const std::string& path) {
  std::error_code ignored;
  return std::filesystem::absolute(path, ignored).lexically_normal().string();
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

class FolderWatch {
 public:
  FolderWatch() : inotify_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}
  int fd() const { return inotify_.get(); }

  // Watches the folders of `files` (and keeps watching earlier ones); false when none of them
  // can be watched.
  bool Watch(const std::vector<std::string>& files) {
    files_.clear();
    bool any = false;
    for (const std::string& file : files) {
      const std::string path = Normal(file);
      files_.push_back(path);
      const std::string folder = std::filesystem::path(path).parent_path().string();
      const int wd = inotify_add_watch(inotify_.get(), folder.c_str(), kFolderEvents);
      if (wd < 0) {
        std::fprintf(stderr, "tamblin-cli export: cannot watch folder '%s': %s\n",
                     folder.c_str(), std::strerror(errno));
        continue;
      }
      folders_[wd] = folder;
      any = true;
    }
    return any;
  }

  // Reads the waiting events; true when one of them touched a watched file.
  bool ReadEvents(const std::string& output) {
    alignas(inotify_event) char buffer[16384];
    bool touched = false;
    for (;;) {
      const ssize_t got = read(inotify_.get(), buffer, sizeof buffer);
      if (got <= 0) break;
      for (ssize_t at = 0; at < got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        // Events were lost: anything may have changed.
        if ((event->mask & IN_Q_OVERFLOW) != 0) touched = true;
        const auto folder = folders_.find(event->wd);
        if (folder == folders_.end() || event->len == 0) continue;
        const std::string path = folder->second + "/" + event->name;
        if (path == output) continue;
        if (std::find(files_.begin(), files_.end(), path) != files_.end()) touched = true;
      }
    }
    return touched;
  }

 private:
  FileDescriptor inotify_;
  std::map<int, std::string> folders_;
  std::vector<std::string> files_;
};

}  // namespace

int WatchAndRender(const std::string& output, const std::function<WatchedRender()>& render) {
  // The end signals wait in the signalfd until the loop asks, so no render is cut short.
  sigset_t ending;
  sigemptyset(&ending);
  sigaddset(&ending, SIGINT);
  sigaddset(&ending, SIGTERM);
  if (sigprocmask(SIG_BLOCK, &ending, nullptr) != 0) return kExitRefused;
  const FileDescriptor signals(signalfd(-1, &ending, SFD_NONBLOCK | SFD_CLOEXEC));
  FolderWatch watch;
  if (signals.get() < 0 || watch.fd() < 0) {
    std::fprintf(stderr, "tamblin-cli export: cannot watch files: %s\n", std::strerror(errno));
    return kExitRefused;
  }
  const std::string own_output = Normal(output);
  playback::SettleRule settle;
  // Folders stay watched from one render to the next, so a save during a render counts too.
  for (bool render_now = true;;) {
    if (render_now) {
      const WatchedRender rendered = render();
      if (!watch.Watch(rendered.files)) return kExitRefused;
      std::printf("%s\n", rendered.line.c_str());
      std::fflush(stdout);
      render_now = false;
    }
    const auto wait = settle.MsUntilDue(NowMs());
    pollfd waiting[2] = {{signals.get(), POLLIN, 0}, {watch.fd(), POLLIN, 0}};
    const int ready = poll(waiting, 2, wait ? static_cast<int>(*wait) : -1);
    if (ready < 0 && errno != EINTR) return kExitRefused;
    if ((waiting[0].revents & POLLIN) != 0) return kExitSuccess;
    if ((waiting[1].revents & POLLIN) != 0 && watch.ReadEvents(own_output)) {
      settle.NoteChange(NowMs());
    }
    if (settle.Due(NowMs())) {
      settle.Clear();
      render_now = true;
    }
  }
}

}  // namespace tamblin::cli
