#include "reload/linux/inotify_watch_system.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>

namespace tamblin::reload {

namespace {

constexpr std::uint32_t kFolderEvents = IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM |
                                        IN_CREATE | IN_DELETE | IN_DELETE_SELF | IN_MOVE_SELF |
                                        IN_ONLYDIR;

// A queue that keeps filling is read on the next call, so that one call cannot run for ever.
constexpr int kMaxReadsPerCall = 16;

std::uint32_t What(std::uint32_t mask) {
  std::uint32_t what = 0;
  if ((mask & IN_MODIFY) != 0) what |= WatchEvent::kWritten;
  if ((mask & IN_CLOSE_WRITE) != 0) what |= WatchEvent::kClosedAfterWrite;
  if ((mask & IN_MOVED_TO) != 0) what |= WatchEvent::kMovedIn;
  if ((mask & IN_MOVED_FROM) != 0) what |= WatchEvent::kMovedOut;
  if ((mask & IN_CREATE) != 0) what |= WatchEvent::kCreated;
  if ((mask & IN_DELETE) != 0) what |= WatchEvent::kDeleted;
  if ((mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT)) != 0) what |= WatchEvent::kFolderGone;
  if ((mask & IN_IGNORED) != 0) what |= WatchEvent::kWatchEnded;
  if ((mask & IN_Q_OVERFLOW) != 0) what |= WatchEvent::kLost;
  return what;
}

}  // namespace

InotifyWatchSystem::InotifyWatchSystem() : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
  if (fd_ < 0) init_error_ = std::strerror(errno);
}

InotifyWatchSystem::~InotifyWatchSystem() {
  if (fd_ >= 0) close(fd_);
}

std::int32_t InotifyWatchSystem::AddWatch(const std::string& folder, std::string* error) {
  if (fd_ < 0) {
    *error = init_error_;
    return -1;
  }
  const int watch = inotify_add_watch(fd_, folder.c_str(), kFolderEvents);
  if (watch < 0) *error = std::strerror(errno);
  return watch;
}

void InotifyWatchSystem::RemoveWatch(std::int32_t watch) {
  if (fd_ >= 0) inotify_rm_watch(fd_, watch);
}

std::vector<WatchEvent> InotifyWatchSystem::ReadEvents() {
  std::vector<WatchEvent> events;
  if (fd_ < 0) return events;
  // Room for many events at once; the kernel never splits one across reads.
  alignas(inotify_event) char buffer[64 * 1024];
  for (int reads = 0; reads < kMaxReadsPerCall; ++reads) {
    const ssize_t got = read(fd_, buffer, sizeof buffer);
    if (got <= 0) break;
    const auto size = static_cast<std::size_t>(got);
    for (std::size_t at = 0; at + sizeof(inotify_event) <= size;) {
      inotify_event header;
      std::memcpy(&header, buffer + at, sizeof header);
      const std::size_t name_at = at + sizeof header;
      // A record that claims more than was read ends the reading of this buffer.
      if (header.len > size - name_at) break;
      WatchEvent event;
      event.watch = header.wd;
      event.what = What(header.mask);
      // The name is padded with zero bytes to its length.
      event.name.assign(buffer + name_at, strnlen(buffer + name_at, header.len));
      events.push_back(std::move(event));
      at = name_at + header.len;
    }
  }
  return events;
}

}  // namespace tamblin::reload
