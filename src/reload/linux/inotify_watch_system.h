#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "reload/watch_system.h"

namespace tamblin::reload {

// The folder watches of the Linux kernel (inotify). Its descriptor turns readable when events
// wait, for the caller's loop to wait on; reading never blocks.
class InotifyWatchSystem : public WatchSystem {
 public:
  InotifyWatchSystem();
  ~InotifyWatchSystem() override;
  InotifyWatchSystem(const InotifyWatchSystem&) = delete;
  InotifyWatchSystem& operator=(const InotifyWatchSystem&) = delete;

  // -1 when the kernel gave none; every watch then fails with the reason.
  int fd() const { return fd_; }

  std::int32_t AddWatch(const std::string& folder, std::string* error) override;
  void RemoveWatch(std::int32_t watch) override;
  std::vector<WatchEvent> ReadEvents() override;

 private:
  int fd_;
  std::string init_error_;
};

}  // namespace tamblin::reload
