#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tamblin::reload {

// One event of the system's watches on folders.
struct WatchEvent {
  // What happened, as bits.
  enum : std::uint32_t {
    kWritten = 1u << 0,           // an entry's contents were written (or truncated)
    kClosedAfterWrite = 1u << 1,  // an entry open for writing was closed
    kMovedIn = 1u << 2,           // an entry was renamed into place, over any with its name
    kMovedOut = 1u << 3,          // an entry was renamed away
    kCreated = 1u << 4,
    kDeleted = 1u << 5,
    kFolderGone = 1u << 6,  // the watched folder itself was removed, renamed or unmounted
    kWatchEnded = 1u << 7,  // the system dropped the watch; its id may be given out again
    kLost = 1u << 8,        // the system's queue overflowed: events were lost (no watch)
  };

  std::int32_t watch = -1;
  std::uint32_t what = 0;
  std::string name;  // the entry in the folder; empty for the folder itself
};

// The system's watches on folders: inotify, or a fake in tests. A watch reports what happens
// to the entries of one folder and to the folder itself.
class WatchSystem {
 public:
  virtual ~WatchSystem() = default;
  // Watches `folder` (a link to a folder is followed) and gives the watch's id, the same id for
  // a folder watched already; -1 when it cannot be watched, with the reason in `error`.
  virtual std::int32_t AddWatch(const std::string& folder, std::string* error) = 0;
  virtual void RemoveWatch(std::int32_t watch) = 0;
  // The events waiting, in the order they came; none when nothing waits. Never blocks.
  virtual std::vector<WatchEvent> ReadEvents() = 0;
};

}  // namespace tamblin::reload
